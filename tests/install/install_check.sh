#!/usr/bin/env bash
# install_check.sh BUILD_DIR ROBOT SMOKE_SCRIPT
set -euo pipefail
build=$1 robot=$2 smoke=$3
tmp=$(mktemp -d /tmp/quadrello-install-XXXXXX)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$tmp/usr
cmake --install "$build" --prefix "$prefix" > "$tmp/install.log"
game=$prefix/games/quadrello
data=$prefix/share/games/quadrello
for f in "$game" "$data/C_Z88.FNT" "$data/PUZ.003" "$data/PUZ007.CMF" \
         "$prefix/share/man/man6/quadrello.6.gz"; do
  [ -f "$f" ] || fail "not installed: $f"
done
for size in 16 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/quadrello.png
  [ -f "$icon" ] || fail "no icon of $size"
  # The PNG header says the size, 8 bits and RGBA (colour type 6).
  [ "$(od -An -tx1 -j16 -N10 "$icon" | tr -d ' \n')" = "$(printf '%08x%08x0806' "$size" "$size")" ] ||
    fail "icon $size is not ${size}x${size} RGBA"
done
# The generator checks its files against the game's table; the install takes every one of them.
diff <(ls "$data") <(ls "$build/data") > "$tmp/data.diff" ||
  { cat "$tmp/data.diff"; fail "the installed data folder should hold the files the build made"; }
desktop=$(ls "$prefix"/share/applications/*.desktop)
metainfo=$(ls "$prefix"/share/metainfo/*.metainfo.xml)
desktop-file-validate "$desktop" || fail "desktop-file-validate $desktop"
appstreamcli validate --no-net "$metainfo" > "$tmp/appstream.log" ||
  { cat "$tmp/appstream.log"; fail "appstreamcli validate $metainfo"; }
# The installed game's documents speak of the installed game, with no placeholders.
readme=$prefix/share/doc/quadrello/README.md
[ -f "$readme" ] || fail "no README in the doc folder"
if grep -nE 'play\.sh|test\.sh|build/release' "$readme"; then fail "the installed README speaks of a source tree"; fi
if grep -nE 'quadrello\.org|localhost|example\.' "$metainfo"; then fail "a placeholder in the metainfo"; fi
if grep -n 'CPACK_PACKAGE_CONTACT.*localhost' "$build/CPackConfig.cmake"; then fail "a placeholder maintainer"; fi
gzip -dc "$prefix/share/man/man6/quadrello.6.gz" | grep -qF 'B \-\-no\-autosave' || fail "manual page"

[ "$("$game" --version)" = "quadrello 1.0" ] || fail "--version"
"$game" --help | grep -q -- '--no-autosave' || fail "--help"
"$game" --frobnicate 2> "$tmp/err" && fail "a bad option must fail"
grep -q "unknown option" "$tmp/err" || fail "a bad option's message"

# Without a display the game says so in one line and ends; it found its data first (no
# message about data files), and made the player's folder.
export HOME=$tmp/home XDG_DATA_HOME=$tmp/home/share XDG_CONFIG_HOME=$tmp/home/config
set +e
SDL_VIDEODRIVER=nothing-here "$game" > /dev/null 2> "$tmp/err"
status=$?
set -e
[ $status -eq 1 ] || fail "no display: exit status $status"
[ "$(wc -l < "$tmp/err")" -eq 1 ] || { cat "$tmp/err"; fail "no display: one line"; }
grep -q "no display" "$tmp/err" || fail "no display: the message"
[ -d "$XDG_DATA_HOME/quadrello" ] || fail "no player's folder"
# A data file gone from the installed data is named.
mv "$data/PUZ.002" "$tmp/"
SDL_VIDEODRIVER=nothing-here "$game" > /dev/null 2> "$tmp/err" || true
grep -q "PUZ.002 is missing from $(realpath "$data")" "$tmp/err" || { cat "$tmp/err"; fail "missing data"; }
mv "$tmp/PUZ.002" "$data/"

# The robot plays a first puzzle against the installed data: the highscore tables land in the
# player's folder and nothing changes in the data folder.
(cd "$data" && sha256sum ./*) > "$tmp/before"
player=$XDG_DATA_HOME/quadrello
(cd "$tmp" && "$robot" --data "$data" --workdir "$player" "$smoke" > "$tmp/robot.log" 2>&1) ||
  { cat "$tmp/robot.log"; fail "robot"; }
for f in PUZH.1 PUZHIGH.DAT; do
  [ "$(stat -c %s "$player/$f")" -eq 280 ] || fail "no highscore table $f in the player's folder"
done
(cd "$data" && sha256sum ./*) | cmp -s - "$tmp/before" || fail "the data folder changed"
# Besides the tables the autosave the completion wrote, and the folder's lock file (one game at a
# time), which stays.
[ "$(LC_ALL=C ls -A "$player")" = "$(printf '.quadrello.lock\nPROGRESS.DAT\nPUZH.1\nPUZHIGH.DAT')" ] ||
  fail "stray files: $(ls -A "$player")"

# The player's own pictures, as an installed game plays them: a pack file is unpacked into a
# pack's own folder (named as ./play.sh names it), a folder is made into a pack by the
# installed quadrello-pack; without that tool the game says which package to install.
packs=$player/packs
in_pack() { printf '%s-%s' "$1" "$(printf '%s' "$2" | cksum | cut -d' ' -f1)"; }
pack_tool=$prefix/games/quadrello-pack
if [ -x "$build/bin/quadrello-pack" ]; then
  [ -x "$pack_tool" ] || fail "the pack tool is not installed"
  gzip -dc "$prefix/share/man/man6/quadrello-pack.6.gz" | grep -qF 'B \-\-bundle' ||
    fail "the pack tool's manual page"
  mkdir -p "$tmp/Holiday"
  cp "$data/PUZK001.MCP" "$tmp/Holiday/not-a-picture.mcp"
  convert -size 64x48 gradient:red-blue "$tmp/Holiday/sky.png"
  SDL_VIDEODRIVER=nothing-here "$game" --pictures "$tmp/Holiday" > "$tmp/out" 2> "$tmp/err" || true
  folder=$packs/$(in_pack Holiday "$tmp/Holiday")
  [ -f "$folder/data/PUZ.001" ] && [ -f "$folder/puzzles.png" ] ||
    { cat "$tmp/out" "$tmp/err"; fail "--pictures FOLDER made no pack in $folder"; }
  grep -q "not-a-picture.mcp: is not an image" "$tmp/err" || fail "--pictures: the tool's messages"
  "$pack_tool" --out "$folder/data" --bundle "$tmp/Holiday.qpack" > /dev/null ||
    fail "quadrello-pack --bundle"
  SDL_VIDEODRIVER=nothing-here "$game" --pictures "$tmp/Holiday.qpack" > /dev/null 2> "$tmp/err" || true
  folder=$packs/$(in_pack Holiday.qpack "$tmp/Holiday.qpack")
  cmp -s "$folder/.pack-data/PUZ.001" "$packs/$(in_pack Holiday "$tmp/Holiday")/data/PUZ.001" ||
    { cat "$tmp/err"; fail "--pictures FILE did not unpack the pack into $folder"; }
  mv "$pack_tool" "$tmp/"
fi
SDL_VIDEODRIVER=nothing-here PATH=/usr/bin:/bin "$game" --pictures "$tmp" > /dev/null 2> "$tmp/err" &&
  fail "--pictures without the pack tool must fail"
grep -q "install quadrello-pack" "$tmp/err" || { cat "$tmp/err"; fail "--pictures without the tool"; }
echo "installed layout, launcher, metainfo, data and player's folder: all good"
