#!/usr/bin/env bash
# Checks every tracked C++ file against .clang-format: prints each file that differs with the
# number of places that would change, and exits 1 when there is one.
#   scripts/check_format.sh [FILE...]    (default: every tracked .cpp and .h)
# Fix a file with: clang-format -i FILE
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format is not installed" >&2; exit 2; }

if [ $# -gt 0 ]; then files=("$@"); else mapfile -t files < <(git ls-files '*.cpp' '*.h'); fi
# One clang-format for all the files (a process a file took seconds): it names every place
# that differs as "FILE:LINE:COLUMN: warning: ...".
report=$(clang-format --style=file --dry-run "${files[@]}" 2>&1) || {
    echo "$report" >&2
    exit 2
}
counts=$(grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error): ' <<<"$report" | cut -d: -f1 | sort | uniq -c || true)
if [ -n "$counts" ]; then
    while read -r n f; do echo "$f: $n places differ from .clang-format"; done <<<"$counts"
    echo "$(wc -l <<<"$counts") of ${#files[@]} files need clang-format -i"
    exit 1
fi
echo "all ${#files[@]} files follow .clang-format"
