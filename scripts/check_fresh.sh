#!/usr/bin/env bash
# Proves the README's two commands on a fresh minimal Debian 12: debootstraps a bookworm
# (--variant=minbase, nothing else installed; once, kept as a clean base), copies it to a fresh
# root, clones this repository's committed HEAD into root's home there (a 0700 folder, as on a
# fresh machine), and runs, as root of that machine with no display and no audio device:
#   ./test.sh                                  the whole suite, installing what it needs;
#   SDL_VIDEODRIVER=dummy ./play.sh            until the start-up banner, then SIGTERM;
# and in a second clone ./play.sh --version, then the README's cmake --install.
# Run it by hand as root (it takes the better part of an hour):
#   scripts/check_fresh.sh [COMMIT]     (default HEAD; uncommitted changes are not in the clone)
# QUADRELLO_FRESH_BASE moves the cached base, QUADRELLO_MIRROR the Debian mirror; KEEP=1 keeps
# the root for a look; the builds inside take CMAKE_BUILD_PARALLEL_LEVEL jobs (default 6). The times of the stages and the last lines of each log are printed.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
commit=$(git rev-parse "${1:-HEAD}")
base=${QUADRELLO_FRESH_BASE:-/var/cache/quadrello/bookworm-minbase}
mirror=${QUADRELLO_MIRROR:-http://deb.debian.org/debian}
[ "$(id -u)" -eq 0 ] || { echo "check_fresh.sh: run it as root (chroot, mounts)" >&2; exit 2; }

started=$(date +%s)
stage() { echo "== $(date -u +%H:%M:%S) (+$(($(date +%s) - started)) s) $*"; }

if [ ! -x "$base/bin/sh" ]; then
  command -v debootstrap > /dev/null ||
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq debootstrap
  stage "debootstrap bookworm into $base"
  mkdir -p "$(dirname "$base")"
  rm -rf "$base.partial"
  debootstrap --variant=minbase bookworm "$base.partial" "$mirror" > "$base.log" 2>&1 ||
    { tail -n 20 "$base.log"; exit 1; }
  mv "$base.partial" "$base"
fi

root=$(mktemp -d /var/tmp/quadrello-fresh-XXXXXX)
cleanup() {
  status=$?
  if [ "${KEEP:-0}" = 1 ]; then
    echo "kept: $root"
  else
    rm -rf --one-file-system "$root"
  fi
  exit $status
}
trap cleanup EXIT
stage "a copy of the base in $root"
cp -a "$base/." "$root/"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# The network's own certificate authorities, as a machine on this network would be given them
# (a proxy that signs what it passes): ca-certificates takes them in when it is installed, and
# Node.js reads the bundle that makes.
extra_ca=""
if compgen -G "/usr/local/share/ca-certificates/*.crt" > /dev/null; then
  mkdir -p "$root/usr/local/share/ca-certificates"
  cp /usr/local/share/ca-certificates/*.crt "$root/usr/local/share/ca-certificates/"
  extra_ca=/etc/ssl/certs/ca-certificates.crt
fi
git clone -q --no-local "$repo" "$root/root/quadrello"
git -C "$root/root/quadrello" -c advice.detachedHead=false checkout -q "$commit"
echo "commit $(git -C "$root/root/quadrello" log -1 --format='%h %s')"
chmod 0700 "$root/root"

# Everything inside runs in a mount namespace of its own, so the mounts go with it however the
# run ends, and the root can be removed afterwards.
cat > "$root/run-inside.sh" << 'EOF'
#!/bin/sh
set -eu
root=$1
mount -t proc proc "$root/proc"
mount -t sysfs -o ro sysfs "$root/sys"
mount --bind /dev "$root/dev"
mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts"
mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
exec nice chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
  CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-6}" ${3:+NODE_EXTRA_CA_CERTS=$3} \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin /bin/sh -c "$2"
EOF
chmod +x "$root/run-inside.sh"
inside() { unshare --mount --propagation private "$root/run-inside.sh" "$root" "$1" "$extra_ca"; }

status=0
stage "./test.sh in the fresh root"
t0=$(date +%s)
if inside 'cd /root/quadrello && ./test.sh' > "$root/test.log" 2>&1; then
  result=passed
else
  result=FAILED
  status=1
fi
stage "./test.sh $result after $(($(date +%s) - t0)) s; its last lines:"
tail -n 25 "$root/test.log"
cp "$root/test.log" /var/tmp/quadrello-fresh-test.log

stage "./play.sh with the dummy video driver, until the banner"
t0=$(date +%s)
# The game prints its banner on standard output; it then gets SIGTERM as a closed window would.
if inside 'cd /root/quadrello && { SDL_VIDEODRIVER=dummy ./play.sh > /tmp/play.out 2> /tmp/play.err & }
    pid=$!; n=0
    while ! grep -q "QUADRELLO VERSION 1.0" /tmp/play.out 2> /dev/null; do
      kill -0 $pid 2> /dev/null || break
      n=$((n + 1)); [ $n -lt 6000 ] || break
      sleep 0.1
    done
    found=0; grep -q "QUADRELLO VERSION 1.0" /tmp/play.out && found=1
    kill -TERM $pid 2> /dev/null || true; wait $pid || true
    echo "--- standard output:"; cat /tmp/play.out; echo
    echo "--- standard error (last lines):"; tail -n 5 /tmp/play.err
    [ $found -eq 1 ]' > "$root/play.log" 2>&1; then
  result=passed
else
  result=FAILED
  status=1
fi
cat "$root/play.log"
stage "./play.sh $result after $(($(date +%s) - t0)) s"

# The README's "Installing" right after ./play.sh, in a clone of its own (the packages are in).
stage "a second clone: ./play.sh, then cmake --install"
git clone -q --no-local "$repo" "$root/root/second"
git -C "$root/root/second" -c advice.detachedHead=false checkout -q "$commit"
t0=$(date +%s)
if inside 'cd /root/second && { SDL_VIDEODRIVER=dummy timeout -s TERM 600 ./play.sh --version; } &&
    cmake --install build/release --prefix /tmp/installed > /tmp/install.log &&
    ls /tmp/installed/games/quadrello /tmp/installed/share/man/man6/quadrello.6.gz \
       /tmp/installed/share/icons/hicolor/256x256/apps/quadrello.png' > "$root/install.log" 2>&1; then
  result=passed
else
  result=FAILED
  status=1
fi
tail -n 8 "$root/install.log"
stage "./play.sh and cmake --install $result after $(($(date +%s) - t0)) s"
stage "done: $([ $status -eq 0 ] && echo PASS || echo FAIL) in $(($(date +%s) - started)) s"
exit $status
