#!/usr/bin/env bash
# A short run of every fuzz target, side by side, seeded from the game's own data files.
#   scripts/fuzz.sh [SECONDS]     each target runs SECONDS (default 30)
# Needs the fuzz preset built (cmake --preset fuzz && cmake --build --preset fuzz) and the
# release data (build/release/data). A crash fails the run; its input is kept in
# build/fuzz/artifacts for a look.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
root="$PWD"
bin="$root/build/fuzz/bin"
data="$root/build/release/data"
artifacts="$root/build/fuzz/artifacts"
work="$(mktemp -d "${TMPDIR:-/tmp}/quadrello-fuzzrun-XXXXXX")"
trap 'rm -rf "$work"' EXIT

# The readers' seeds: the first byte picks the reader (0 picture, 1 archive, 2 highscore
# table, 3 saved game, 4 font), the rest is the file.
mkdir -p "$work/readers" "$work/player" "$artifacts"
seed() { { printf "\\x$1"; head -c 70000 "$2"; } > "$work/readers/$3"; }
seed 00 "$data/PUZK001.MCP" picture
seed 01 "$data/PUZ.003" archive
seed 02 <(head -c 280 /dev/zero) table
seed 03 <(printf '\001\000\001\000'; head -c 212 /dev/zero) saved_game
seed 04 "$data/C_Z88.FNT" font
cp "$data"/*.CMF "$work/player/"
# The bundle reader's seed: a pack of the game's own screenshots as one file, where the
# pack tool is built.
mkdir -p "$work/bundle"
pack_tool="$root/build/release/bin/quadrello-pack"
if [ -x "$bin/fuzz_bundle" ] && [ -x "$pack_tool" ]; then
  "$pack_tool" --bundle "$work/bundle/seed.qpack" "$root/docs/screenshots" >/dev/null 2>&1 || true
fi

# Run from the work folder with relative corpus paths, as a developer would.
cd "$work"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
"$bin/fuzz_readers" -max_total_time="$seconds" -max_len=70000 -artifact_prefix="$artifacts/readers-" \
  readers > readers.log 2>&1 &
readers=$!
"$bin/fuzz_player" -max_total_time="$seconds" -artifact_prefix="$artifacts/player-" \
  player > player.log 2>&1 &
player=$!
targets="readers player"
if [ -x "$bin/fuzz_bundle" ]; then
  "$bin/fuzz_bundle" -max_total_time="$seconds" -max_len=3000000 \
    -artifact_prefix="$artifacts/bundle-" bundle > bundle.log 2>&1 &
  bundle=$!
  targets="$targets bundle"
fi

status=0
for target in $targets; do
  pid=${!target}
  if wait "$pid"; then
    echo "fuzz_$target: $(grep -Eo '^Done [0-9]+ runs in [0-9]+ second\(s\)' $target.log || tail -n 1 $target.log)"
  else
    status=1
    echo "fuzz_$target FAILED; its input is in $artifacts:"
    tail -n 40 "$target.log"
  fi
done
exit $status
