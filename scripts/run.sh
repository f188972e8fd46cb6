#!/usr/bin/env bash
# Builds the release configuration and starts the workstation.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh"

build=${KIVO_RUN_BUILD:-$top/build/release}
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIVO_BUILD_TESTS=OFF
cmake --build "$build" -j "$(nproc)"

if [ ! -x "$build/bin/kivostudio" ]; then
  echo "Built into $build/bin. The workstation program is not part of this build yet."
  exit 0
fi
exec "$build/bin/kivostudio" "$@"
