#!/usr/bin/env bash
# Checks every tracked C++ file against .clang-format: prints each file that differs with the
# number of lines that would change, and exits 1 when there is one.
#   scripts/check_format.sh [FILE...]    (default: every tracked .cpp and .h)
# Fix a file with: clang-format -i FILE
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format is not installed" >&2; exit 2; }

if [ $# -gt 0 ]; then files=("$@"); else mapfile -t files < <(git ls-files '*.cpp' '*.h'); fi
offenders=0
for f in "${files[@]}"; do
    n=$(clang-format --style=file "$f" | diff "$f" - | grep -c '^[<>]' || true)
    if [ "$n" -gt 0 ]; then
        echo "$f: $n lines differ from .clang-format"
        offenders=$((offenders + 1))
    fi
done
if [ $offenders -gt 0 ]; then
    echo "$offenders of ${#files[@]} files need clang-format -i"
    exit 1
fi
echo "all ${#files[@]} files follow .clang-format"
