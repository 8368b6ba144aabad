#!/usr/bin/env bash
# Benchmark, not a test: packs 40 photographs of 12 megapixels (4000 x 3000 JPEGs made here by
# ImageMagick, each with its own colours and fine grain) and reports the time and the peak
# memory of the pack tool.
#   tests/pack/bench_pack.sh [BUILD_DIR]      (default build/release)
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build/release}"
tool="$build/bin/quadrello-pack"
[ -x "$tool" ] || { echo "bench_pack: build $tool first" >&2; exit 1; }
command -v convert >/dev/null || { echo "bench_pack: needs ImageMagick's convert" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "bench_pack: needs /usr/bin/time (Debian package time)" >&2; exit 1; }

work="$build/bench_pack"
photos="$work/photos"
mkdir -p "$photos"
if [ "$(ls "$photos" | wc -l)" -ne 40 ]; then
  echo "making 40 photos of 4000 x 3000 in $photos ..."
  rm -f "$photos"/*
  convert -size 1000x750 -seed 1 plasma:fractal -blur 0x2 "$work/base.png"
  seq 1 40 | xargs -P "$(nproc)" -I{} sh -c \
    'convert "$1/base.png" -roll +$(( {} * 23 ))+$(( {} * 17 )) -modulate 100,$(( 60 + {} )),$(( {} * 5 )) \
       -resize 4000x3000! -attenuate 0.4 +noise Gaussian -quality 90 "$2/photo{}.jpg"' _ "$work" "$photos"
fi
rm -rf "$work/pack"
/usr/bin/time -v "$tool" --out "$work/pack" "$photos" >"$work/pack.log" 2>"$work/time.log" || {
  cat "$work/pack.log" "$work/time.log" >&2
  exit 1
}
tail -n 2 "$work/pack.log"
grep -E 'Elapsed \(wall clock\)|Maximum resident set size|User time|System time' "$work/time.log"
