#!/usr/bin/env bash
# Builds the Qt-free libraries that run threads with ThreadSanitizer and runs
# their tests. The servers and children that tests start report races too:
# every process of the run writes its reports into one folder, and any
# report fails the run.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh"

build=${KIVO_TSAN_BUILD:-$top/build/tsan}
jobs=${KIVO_JOBS:-$(nproc)}
folders=(platform common middleware rlyapi servolib simulators)

cmake -S "$top" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" \
  -DKIVO_SANITIZE_THREAD=ON -DKIVO_BUILD_QT=OFF -DKIVO_BUILD_TESTS=ON -DKIVO_WERROR="${KIVO_WERROR:-OFF}"
cmake --build "$build" -j "$jobs" --target "${folders[@]/#/tests-}"

root=$(mktemp -d "${TMPDIR:-/tmp}/kivo-tsan.XXXXXX")
trap 'rm -rf "$root"' EXIT
mkdir "$root/home" "$root/reports"
export KIVO_ROOT="$root/home"
# A fault that a test provokes on purpose (a write to a read-only view) ends
# its process as it would without the sanitizer; any other crash still
# fails its test.
export TSAN_OPTIONS="log_path=$root/reports/race:second_deadlock_stack=1:handle_segv=0"

status=0
labels=$(IFS='|'; echo "^(${folders[*]})\$")
ctest --test-dir "$build" -L "$labels" -j "$jobs" --output-on-failure --timeout 300 "$@" || status=$?
reports=("$root"/reports/race.*)
if [[ -e ${reports[0]} ]]; then
    cat "${reports[@]}"
    echo "test-threads: ThreadSanitizer reported in ${#reports[@]} process(es)" >&2
    exit 1
fi
exit "$status"
