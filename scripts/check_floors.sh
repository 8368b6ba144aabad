#!/usr/bin/env bash
# Holds the floors of the house: a file may include headers of its own floor and the floors
# below it, and only platform/ may include SDL or libadplug. Prints every offending line and
# exits 1 when there is one.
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
    if (header ~ /^(SDL|adplug\/|libadplug\/)/) {
        if (own != 1) {
            printf "%s:%d: %s   <- SDL and libadplug belong to platform/ alone\n", FILENAME, FNR, $0
            bad = 1
        }
        next
    }
    theirs = floor_of(header)
    if (theirs > own) {
        printf "%s:%d: %s   <- floor %d includes floor %d\n", FILENAME, FNR, $0, own, theirs
        bad = 1
    }
}
END {
    if (bad) exit 1
    print "floors hold: no include of a higher floor, SDL and libadplug only in platform/"
}' || exit 1
