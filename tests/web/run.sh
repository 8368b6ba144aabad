#!/usr/bin/env bash
# The browser tests: the robot makes the screens to compare with, and Debian's chromium plays
# build/web from a static server of the tests' own (harness.mjs), which they also stop to play
# offline. browser_test.mjs plays the page as a laptop and a phone, pack_test.mjs makes a pack of
# photos in it, packs_test.mjs keeps packs in it.
#   tests/web/run.sh [--after-timing FILE]      (after scripts/setup.sh test)
# The checks of the page's timing (frames for refreshes, gaps in the sound, how fast it answers,
# its CPU figures, the returning player's seconds) come first and want the machine to
# themselves. FILE is made once they are over (or the run ended early): what is left only waits
# for states and may share the machine, and here the three tests' rest runs side by side.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
after_timing=
if [ "${1:-}" = --after-timing ] && [ -n "${2:-}" ]; then
  after_timing=$2
elif [ $# -gt 0 ]; then
  echo "usage: tests/web/run.sh [--after-timing FILE]" >&2
  exit 2
fi
out=$root/build/web-test
mkdir -p "$out"
expected=$out/expected
rm -rf "$expected" && mkdir -p "$expected/work" "$expected/en"
robot=$root/build/release/bin/quadrello-robot

# The saved game to upload and load: puzzles 1 to 3 solved, last score 4321, total 12345.
python3 - "$expected/VORLAGE.PGS" <<'PY'
import struct, sys
flags = bytes([0, 1, 1, 1] + [0] * 196)
open(sys.argv[1], "wb").write(struct.pack("<hh", 4, 4) + flags + struct.pack("<iii", 0, 4321, 12345))
PY
cp "$expected/VORLAGE.PGS" "$expected/work/"
(cd "$expected" && "$robot" --lang de --workdir "$expected/work" "$root/tests/web/menu.robot" >/dev/null)
# The name entry with "Jörg Müß" typed: the robot types the font's code page bytes.
intro='wait 14500\nmove 160 100\nwait 50\ndown left\nwait 250\nup\nwait 1000\n'
printf "${intro}"'type J\x94rg M\x81\xe1\nwait 300\nshot name.png\n' > "$expected/name.robot"
(cd "$expected" && "$robot" --lang de "$expected/name.robot" >/dev/null)
# The same in English, and its menu, for the phone (its browser speaks English).
(cd "$expected/en" && "$robot" --lang en "$expected/name.robot" >/dev/null)
printf "${intro}"'type x\nkey enter\nwait 10000\nmove 300 60\nwait 200\nshot menu.png\n' \
  > "$expected/menu-en.robot"
(cd "$expected/en" && "$robot" --lang en "$expected/menu-en.robot" >/dev/null)
# From the menu: the pointer moved by the arrow keys, and the help page on F1.
{ printf "${intro}"; cat <<'ROBOT'; } > "$expected/keys.robot"
type x
key enter
wait 10000
move 300 60
wait 200
press left
wait 100
press left
wait 100
press left
wait 100
press down
wait 100
press down
wait 400
shot pointer.png
press f1
wait 1000
shot help.png
ROBOT
(cd "$expected" && "$robot" --lang de "$expected/keys.robot" >/dev/null)
for shot in menu menu-loaded name pointer help en/name en/menu; do
  convert "$expected/$shot.png" -depth 8 "rgb:$expected/${shot/\//-}.rgb"
done

# The page's chip core, with only its OPL2 half in the sample loop, gives every sample of the
# whole core.
node "$root/build/web-build/bin/opl2_core_check.js"

# Photos of our own making for a pack made in the page: a gradient, a noise texture, a
# portrait stored on its side with the orientation tag that turns it (red above blue when
# turned), a PNG with transparent corners, and a file that is no picture.
photos=$out/photos
rm -rf "$photos" && mkdir -p "$photos"
convert -size 1600x1200 gradient:'#2050c0'-'#f0d060' "$photos/gradient.jpg"
convert -size 1200x900 xc: +noise Random -blur 0x2 -modulate 100,60 "$photos/noise.jpg"
convert -size 600x400 xc:'#d02020' -size 600x400 xc:'#2040d0' -append -rotate -90 \
  "$photos/side.jpg"
convert -size 800x600 radial-gradient:'#40ff40'-'#00000000' "$photos/alpha.png"
echo "this is not a picture" > "$photos/broken.jpg"
# An animated GIF whose first frame is magenta (the second cyan), and a WebP.
convert -size 400x300 xc:'#e020e0' -size 400x300 xc:'#20e0e0' -set delay 50 "$photos/moving.gif"
convert -seed 3 -size 640x480 plasma:fractal "$photos/plasma.webp"
python3 - "$photos/side.jpg" "$photos/portrait.jpg" <<'PY'
import struct, sys
jpeg = open(sys.argv[1], "rb").read()
# An Exif block with one tag: Orientation (0x0112) = 6, "turn right to view".
tiff = b"II*\0" + struct.pack("<IH", 8, 1) + struct.pack("<HHIHH", 0x0112, 3, 1, 6, 0) + b"\0" * 4
app1 = b"Exif\0\0" + tiff
open(sys.argv[2], "wb").write(jpeg[:2] + b"\xff\xe1" + struct.pack(">H", len(app1) + 2) + app1 + jpeg[2:])
PY
rm "$photos/side.jpg"
# A PNG whose header says 30000 x 30000 (3.6 GB decoded): refused before it is decoded.
python3 - "$photos/huge.png" <<'PY'
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
ihdr = struct.pack(">IIBBBBB", 30000, 30000, 8, 6, 0, 0, 0)
row = zlib.compress(b"\0" * (1 + 30000 * 4) * 8)
open(sys.argv[1], "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", row) + chunk(b"IEND", b""))
PY

# Picture packs kept in the page: a pack file made by the desktop tool from pictures of our own
# making is taken, shown, renamed and given away; the same pictures packed in the page (the
# plasma first, so that its puzzle can be told piece by piece) are played, given away, taken
# into a fresh profile; the file given away then plays on the desktop robot.
packs=$out/packs
rm -rf "$packs" && mkdir -p "$packs/photos"
(cd "$packs/photos" &&
  convert -seed 7 -size 640x480 plasma:tomato-steelblue 01-plasma.jpg &&
  convert -size 640x480 gradient:navy-orange 02-gradient.jpg &&
  convert -seed 3 -size 400x300 xc:gray +noise Random -blur 0x3 03-noise.png &&
  convert -size 640x480 xc:skyblue -fill forestgreen -draw "rectangle 0,320 640,480" \
    -fill yellow -draw "circle 480,120 520,120" -fill firebrick \
    -draw "polygon 120,320 240,180 360,320" 04-house.jpg &&
  convert -seed 11 -size 480x640 plasma:gold-purple 05-tall.jpg &&
  convert -size 640x480 radial-gradient:white-darkgreen 06-radial.jpg &&
  convert -seed 5 -size 640x480 plasma:fractal -blur 0x2 07-fractal.jpg)
"$root/build/release/bin/quadrello-pack" --bundle "$packs/pack.qpack" "$packs/photos" >/dev/null

# Beside their node_modules (scripts/setup.sh test installs puppeteer-core there).
cp "$root"/tests/web/{harness,browser_test,pack_test,packs_test}.mjs "$out/"
timing_done=$out/timing.done
rm -f "$timing_done"
finish() { [ -z "$after_timing" ] || touch "$after_timing"; }
trap finish EXIT
# Each test's lines with its name in front, as the three run side by side.
tagged() { # NAME COMMAND...
  local name=$1
  shift
  "$@" 2>&1 | sed -u "s/^/$name: /"
}
tagged browser node "$out/browser_test.mjs" "$root/build/web" "$expected" "$out/results" \
  "$timing_done" &
browser=$!
while [ ! -e "$timing_done" ] && kill -0 $browser 2>/dev/null; do sleep 0.2; done
finish
tagged pack node "$out/pack_test.mjs" "$root/build/web" "$photos" "$out/pack" "$robot" &
pack=$!
tagged packs node "$out/packs_test.mjs" "$root/build/web" "$packs/pack.qpack" "$packs/photos" \
  "$packs/results" "$robot" &
packs=$!
status=0
for test in browser pack packs; do
  if wait "${!test}"; then echo "web: $test passed"; else echo "web: $test FAILED"; status=1; fi
done
exit $status
