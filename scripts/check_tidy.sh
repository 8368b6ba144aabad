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
declare -A wanted
while read -r f; do wanted[$root/$f]=1; done < <(git ls-files '*.cpp' "${pattern[@]}")
# A unity build compiles a target's sources through a file of includes; clang-tidy then parses
# the shared headers once for all of them, and the findings in each source still carry its name
# (the header filter takes every file). A unit is tidied when a wanted source is in it.
units=()
covered=0
while read -r unit; do
    if [[ $unit == */Unity/unity_*.cxx ]]; then
        mapfile -t sources < <(sed -n 's/^#include "\(.*\)"$/\1/p' "$unit")
    else
        sources=("$unit")
    fi
    n=0
    for s in "${sources[@]}"; do [ -n "${wanted[$s]:-}" ] && n=$((n + 1)); done
    [ $n -gt 0 ] && units+=("$unit") && covered=$((covered + n))
done < <(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$build/compile_commands.json" | sort -u)
out=$(printf '%s\n' "${units[@]}" |
      xargs -P "$(nproc)" -n 1 clang-tidy -p "$build" --quiet 2>/dev/null || true)
# The unity files' own includes of .cpp files are the build's doing, not ours.
findings=$(grep -E '(warning|error):' <<<"$out" | grep -Ev '/Unity/unity_[0-9]+_cxx\.cxx:' |
           sed "s#^$root/##" | sort -u || true)
if [ -n "$findings" ]; then
    echo "$findings"
    echo "$(wc -l <<<"$findings") findings in $covered files"
    exit 1
fi
echo "clang-tidy: no findings in $covered files"
