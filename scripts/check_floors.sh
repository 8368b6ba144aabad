#!/usr/bin/env bash
# Holds the floors of the house: a file may include headers of its own floor and the floors
# below it; only the SDL rooms of platform/ may include SDL and only the chip's core wrapper
# libadplug; the test-only SDL driver serves the tests alone and the PNG writer the tools.
# Prints every offending line and exits 1 when there is one.
#   scripts/check_floors.sh [ROOT]
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

find platform graphics sound core storage text game entry tools tests \
    -type f \( -name '*.cpp' -o -name '*.h' \) | sort | xargs awk '
# The floor of a path by its first folder; tools/ stands beside the entry, tests/ on top.
function floor_of(path) {
    if (path ~ /^platform\//) return 1
    if (path ~ /^(graphics|sound)\//) return 2
    if (path ~ /^core\//) return 3
    if (path ~ /^(storage|text)\//) return 4
    if (path ~ /^game\//) return 5
    if (path ~ /^(entry|tools)\//) return 6
    if (path ~ /^tests\//) return 7
    return 0
}
FNR == 1 { own = floor_of(FILENAME) }
/^[ \t]*#[ \t]*include[ \t]*[<"]/ {
    header = $0
    sub(/^[ \t]*#[ \t]*include[ \t]*[<"]/, "", header)
    sub(/[>"].*$/, "", header)
    if (header ~ /^SDL/) {
        if (FILENAME !~ /^platform\/(sdl|sdl_testing|bench)\//) {
            printf "%s:%d: %s   <- SDL belongs to platform/sdl/ alone\n", FILENAME, FNR, $0
            bad = 1
        }
        next
    }
    if (header ~ /^(adplug\/|libadplug\/)/) {
        if (FILENAME != "platform/opl/nuked.cpp") {
            printf "%s:%d: %s   <- libadplug belongs to platform/opl/nuked.cpp alone\n", FILENAME, FNR, $0
            bad = 1
        }
        next
    }
    if (header ~ /^platform\/sdl_testing\// && FILENAME !~ /^(tests|platform\/sdl_testing)\//) {
        printf "%s:%d: %s   <- the test-only SDL driver is for tests/\n", FILENAME, FNR, $0
        bad = 1
    }
    if (header ~ /^platform\/png\// && FILENAME !~ /^(tools|tests|platform\/png)\//) {
        printf "%s:%d: %s   <- the PNG writer is for the tools\n", FILENAME, FNR, $0
        bad = 1
    }
    theirs = floor_of(header)
    if (theirs > own) {
        printf "%s:%d: %s   <- floor %d includes floor %d\n", FILENAME, FNR, $0, own, theirs
        bad = 1
    }
}
END {
    if (bad) exit 1
    print "floors hold: no include of a higher floor, SDL and libadplug only in their rooms"
}' || exit 1
