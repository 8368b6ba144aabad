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
# (the header filter takes every file). tidy_units.py joins the unity units of each floor in the
# same way, and lists every unit with a wanted source in it.
tidy=$build/tidy
rm -rf "$tidy"
mkdir -p "$tidy/out"
mapfile -t lines < <(printf '%s\n' "${!wanted[@]}" | python3 scripts/tidy_units.py "$build" "$tidy")
covered=$(cat "$tidy/covered")
tidy_one() { # UNIT DB N: clang-tidy's words on UNIT into $tidy/out/N
    clang-tidy -p "$2" --config-file=.clang-tidy --quiet "$1" >"$tidy/out/$3" 2>/dev/null || true
}
export -f tidy_one
export tidy
for i in "${!lines[@]}"; do printf '%s\0%s\0' "${lines[$i]%%$'\t'*}" "$i"; done |
    xargs -0 -n 2 -P "$(nproc)" bash -c 'tidy_one "$1" "$tidy" "$2"' _
# A joined unit that does not compile (two files of a floor with the same file-local name) is
# tidied part by part, as the build compiles it.
for i in "${!lines[@]}"; do
    parts=${lines[$i]#*$'\t'}
    [ -n "$parts" ] && grep -q 'clang-diagnostic-error' "$tidy/out/$i" || continue
    echo "clang-tidy: ${lines[$i]%%$'\t'*} does not compile as one, its parts one by one" >&2
    : >"$tidy/out/$i"
    n=0
    for part in $parts; do
        tidy_one "$part" "$build" "$i.$n"
        n=$((n + 1))
    done
done
out=$(cat "$tidy/out/"*)
# The unity files' own includes of .cpp files are the build's doing, not ours.
findings=$(grep -E '(warning|error):' <<<"$out" |
           grep -Ev '(/Unity/unity_[0-9]+_cxx|/tidy/tidy_[a-z0-9_-]+)\.cxx:' |
           sed "s#^$root/##" | sort -u || true)
if [ -n "$findings" ]; then
    echo "$findings"
    echo "$(wc -l <<<"$findings") findings in $covered files"
    exit 1
fi
echo "clang-tidy: no findings in $covered files"
