#!/usr/bin/env bash
# Fails when a C or C++ file that git tracks is not as clang-format (Debian's,
# with .clang-format at the top) lays it out, and names each such file.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh"
cd "$top"

# clang-format names each place that it would change; its own failures
# (a file it cannot read, a broken style) fail the check as well.
report=$(git ls-files -z -- '*.c' '*.cpp' '*.h' |
    xargs -0 -r -n 100 -P "${KIVO_JOBS:-$(nproc)}" clang-format --dry-run --Werror 2>&1) && exit 0
files=$(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' <<<"$report" | sort -u)
if [[ -z $files ]]; then
    printf '%s\n' "$report" >&2
    echo "check-format: clang-format failed" >&2
    exit 1
fi
while IFS= read -r file; do
    echo "$file: not formatted (clang-format -i $file)"
done <<<"$files"
echo "check-format: $(wc -l <<<"$files") file(s) not formatted ($(clang-format --version))"
exit 1
