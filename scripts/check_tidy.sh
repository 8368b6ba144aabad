#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy on every tracked source of a configured build
# (compile_commands.json) and prints each finding; exits 1 when there is one.
#   scripts/check_tidy.sh [BUILD_DIR]     (default build/release; configure it first)
#   QUADRELLO_TIDY_TESTS=1 scripts/check_tidy.sh    the tests too
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
command -v clang-tidy >/dev/null || { echo "clang-tidy is not installed" >&2; exit 2; }
[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json" >&2; exit 2; }

root=$(pwd)
# The tracked sources that the build compiles (the fuzzers need Clang's own build and are not
# in it). The tests are left out unless asked for: they double the time and the sanitizers
# already watch them.
pattern=(':!tests/*')
[ "${QUADRELLO_TIDY_TESTS:-0}" = 1 ] && pattern=()
mapfile -t files < <(git ls-files '*.cpp' "${pattern[@]}" | while read -r f; do
    grep -q "\"file\": \"$root/$f\"" "$build/compile_commands.json" && echo "$f"
done)
out=$(printf '%s\n' "${files[@]}" |
      xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet 2>/dev/null || true)
findings=$(grep -E '(warning|error):' <<<"$out" | sed "s#^$root/##" | sort -u || true)
if [ -n "$findings" ]; then
    echo "$findings"
    echo "$(wc -l <<<"$findings") findings in ${#files[@]} files"
    exit 1
fi
echo "clang-tidy: no findings in ${#files[@]} files"
