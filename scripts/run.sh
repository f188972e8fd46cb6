#!/usr/bin/env bash
# Builds the release configuration and starts KivoStudio. KivoStudio registers
# the translation control beside it by itself when it starts.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh"

build=${KIVO_RUN_BUILD:-$top/build/release}
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIVO_BUILD_TESTS=OFF
cmake --build "$build" -j "$(nproc)"
exec "$build/bin/kivostudio" "$@"
