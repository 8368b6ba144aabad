#!/usr/bin/env bash
# Proves the .deb on a clean Debian 12: debootstraps a minimal bookworm (once, kept as a clean
# base under /var/tmp), copies it to a fresh chroot, installs the package there with apt (its
# dependencies come from Debian's mirror), and then, as an ordinary user with no display and
# no audio device:
#   - starts the installed game, which must find its data and end cleanly on SIGTERM;
#   - runs the robot from the build against the installed data, which must write the
#     highscore tables into the player's folder and leave the installed data as it was;
#   - where the build made it, installs the pack tool's package too and plays a folder of
#     pictures with quadrello --pictures, which must make the pack in a folder of its own.
# Run it by hand as root (it is too slow for ./test.sh):
#   scripts/check_deb.sh [BUILD_DIR]      (default build/release; run cpack -G DEB there first)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
deb=$(ls "$build"/quadrello_*_amd64.deb | tail -n1)
robot=$build/bin/quadrello-robot
base=${QUADRELLO_CHROOT_BASE:-/var/tmp/quadrello-bookworm-base}
mirror=${QUADRELLO_MIRROR:-http://deb.debian.org/debian}

if [ ! -x "$base/bin/sh" ]; then
  command -v debootstrap > /dev/null ||
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq debootstrap
  echo "== debootstrap bookworm into $base"
  debootstrap --variant=minbase bookworm "$base" "$mirror" > /tmp/quadrello-debootstrap.log
fi

root=$(mktemp -d /var/tmp/quadrello-chroot-XXXXXX)
cleanup() {
  umount "$root/proc" 2> /dev/null || true
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT
cp -a "$base/." "$root/"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin:/usr/games "$@"; }

echo "== the package"
dpkg-deb -f "$deb" Package Version Depends
cp "$deb" "$root/tmp/"
in_root apt-get update -qq
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "/tmp/$(basename "$deb")" \
  > "$root/tmp/apt.log" || { cat "$root/tmp/apt.log"; exit 1; }
in_root dpkg -s quadrello | grep -E '^(Status|Version)'
in_root dpkg -L quadrello | grep -E 'games/quadrello$|\.desktop$|metainfo|man6|256x256'

echo "== the installed game as a player, no display, no audio device"
in_root useradd -m player
as_player() {
  chroot --userspec=player:player "$root" /usr/bin/env -i HOME=/home/player \
    PATH=/usr/bin:/bin:/usr/games "$@"
}
as_player quadrello --version
# SDL's dummy video driver stands in for a display; SIGTERM closes the window as a player
# would, and the game ends through its own shutdown (which writes the settings file).
set +e
as_player env SDL_VIDEODRIVER=dummy timeout -s TERM 5 quadrello > "$root/tmp/game.out" \
  2> "$root/tmp/game.err"
status=$?
set -e
echo "exit status after SIGTERM: $status (124: ended by timeout's signal)"
echo "--- its standard output:"; cat "$root/tmp/game.out"; echo
echo "--- its standard error:"; cat "$root/tmp/game.err"
if grep -q "data file" "$root/tmp/game.err"; then echo "FAIL: data not found"; exit 1; fi
[ -f "$root/home/player/.config/quadrello/settings.conf" ] ||
  { echo "FAIL: the game did not end through its shutdown"; exit 1; }
echo "--- settings written at the end:"; grep -v '^#' "$root/home/player/.config/quadrello/settings.conf"
echo "--- no display at all (one line, exit status 1):"
set +e
as_player timeout 10 quadrello > /dev/null 2> "$root/tmp/nodisplay.err"
status=$?
set -e
cat "$root/tmp/nodisplay.err"
[ $status -eq 1 ] && [ "$(wc -l < "$root/tmp/nodisplay.err")" -eq 1 ] ||
  { echo "FAIL: no display gave status $status"; exit 1; }
[ "$(wc -l < "$root/tmp/game.err")" -eq 1 ] && grep -q "no audio device" "$root/tmp/game.err" ||
  { echo "FAIL: no audio device should be said in one line"; exit 1; }

echo "== the robot against the installed data, into the player's folder"
cp "$robot" "$root/tmp/quadrello-robot"
cp packaging/smoke.robot "$root/tmp/"
in_root sh -c 'cd /usr/share/games/quadrello && sha256sum *' > "$root/tmp/data.before"
as_player sh -c 'cd /tmp && /tmp/quadrello-robot --data /usr/share/games/quadrello \
  --workdir "$HOME/.local/share/quadrello" /tmp/smoke.robot'
ls -l "$root/home/player/.local/share/quadrello"
for f in PUZH.1 PUZHIGH.DAT; do
  [ "$(stat -c %s "$root/home/player/.local/share/quadrello/$f")" -eq 280 ] ||
    { echo "FAIL: no $f"; exit 1; }
done
in_root sh -c 'cd /usr/share/games/quadrello && sha256sum *' | cmp - "$root/tmp/data.before"
in_root dpkg --verify quadrello && echo "dpkg --verify: the installed files are unchanged"
echo "== the top of the table over all puzzles:"
od -An -c -N21 -j245 "$root/home/player/.local/share/quadrello/PUZHIGH.DAT"

pack_deb=$(ls "$build"/quadrello-pack_*_amd64.deb 2> /dev/null | tail -n1 || true)
if [ -n "$pack_deb" ]; then
  echo "== the pack tool's package, and the player's own pictures"
  dpkg-deb -f "$pack_deb" Package Version Depends
  cp "$pack_deb" "$root/tmp/"
  in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "/tmp/$(basename "$pack_deb")" \
    > "$root/tmp/apt-pack.log" || { cat "$root/tmp/apt-pack.log"; exit 1; }
  in_root dpkg -L quadrello-pack | grep -E 'games/quadrello-pack$|man6'
  mkdir -p "$root/home/player/Pictures"
  cp docs/screenshots/*.png "$root/home/player/Pictures/"
  chroot "$root" chown -R player:player /home/player/Pictures
  set +e
  as_player quadrello --my-pictures > "$root/tmp/pictures.out" 2> "$root/tmp/pictures.err"
  set -e
  tail -n 3 "$root/tmp/pictures.out"
  pack=$(ls -d "$root"/home/player/.local/share/quadrello/packs/Pictures-*/data)
  [ -f "$pack/PUZ.001" ] && [ -f "$pack/PACK.TXT" ] ||
    { cat "$root/tmp/pictures.err"; echo "FAIL: quadrello --my-pictures made no pack"; exit 1; }
  echo "pack made in ${pack#"$root"}"
fi
echo "PASS: installed on a clean Debian 12, started, found its data, wrote its highscores"
