#!/usr/bin/env bash
# The browser test: the robot makes the screens to compare with, a static server serves
# build/web, and Debian's chromium plays the page (browser_test.mjs).
#   tests/web/run.sh      (after scripts/setup.sh release web web-test)
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
out=$root/build/web-test
mkdir -p "$out"
expected=$out/expected
rm -rf "$expected" && mkdir -p "$expected/work"

# The saved game to upload and load: puzzles 1 to 3 solved, last score 4321, total 12345.
python3 - "$expected/VORLAGE.PGS" <<'PY'
import struct, sys
flags = bytes([0, 1, 1, 1] + [0] * 196)
open(sys.argv[1], "wb").write(struct.pack("<hh", 4, 4) + flags + struct.pack("<iii", 0, 4321, 12345))
PY
cp "$expected/VORLAGE.PGS" "$expected/work/"
(cd "$expected" && "$root/build/release/bin/quadrello-robot" --workdir "$expected/work" \
   "$root/tests/web/menu.robot" >/dev/null)
# The name entry with "Jörg Müß" typed: the robot types the font's code page bytes.
printf 'wait 14500\nmove 160 100\nwait 50\ndown left\nwait 250\nup\nwait 1000\ntype J\x94rg M\x81\xe1\nwait 300\nshot name.png\n' \
  > "$expected/name.robot"
(cd "$expected" && "$root/build/release/bin/quadrello-robot" "$expected/name.robot" >/dev/null)
for shot in menu menu-loaded name; do
  convert "$expected/$shot.png" -depth 8 "rgb:$expected/$shot.rgb"
done

# Any static server will do; this one is Python's.
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$root/build/web" >"$out/server.log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2>/dev/null && break
  sleep 0.1
done

# Beside its node_modules (scripts/setup.sh web-test installs puppeteer-core there).
cp "$root/tests/web/browser_test.mjs" "$out/"
node "$out/browser_test.mjs" "http://127.0.0.1:$port/" "$expected" "$out/results"
