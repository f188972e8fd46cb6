#!/usr/bin/env bash
# Builds the test configuration (sanitizers on) and runs every test.
# KIVO_WERROR=ON makes our warnings errors, as CI (.ci/run) does.
# Line tables (-g1) are all the sanitizers' reports need, and cost far less to
# build than full debug information.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh"

build=${KIVO_TEST_BUILD:-$top/build/test}
jobs=${KIVO_JOBS:-$(nproc)}

cmake -S "$top" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" \
  -DKIVO_SANITIZE=ON -DKIVO_BUILD_TESTS=ON -DKIVO_WERROR="${KIVO_WERROR:-OFF}"
cmake --build "$build" -j "$jobs"

root=$(mktemp -d "${TMPDIR:-/tmp}/kivo-test.XXXXXX")
trap 'rm -rf "$root"' EXIT
export KIVO_ROOT="$root"
export QT_QPA_PLATFORM=offscreen
# The leak checker's own guess at where a block of dynamic thread-local
# storage begins goes wrong with this C library now and then, and its
# tracer then crashes at the program's end ("Tracer caught signal 11");
# without the hook on __tls_get_addr it scans the static blocks only.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$top/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 300 "$@"
