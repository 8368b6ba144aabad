#!/usr/bin/env bash
# The set-up that ./play.sh and ./test.sh share: install what is missing from Debian's
# packages, then configure and build the given presets.
#   scripts/setup.sh PRESET...
set -euo pipefail
cd "$(dirname "$0")/.."

# adplay and imagemagick are for the tests: a song player and a picture reader that no one
# here wrote check our songs and pictures. desktop-file-utils and appstream validate the
# installed launcher and metainfo; dpkg-dev gives cpack the package's dependencies. libvips and
# libimagequant are for the picture-pack tool only (decoding, resampling and palettes of the
# player's photos); the game never links them.
packages=(cmake ninja-build g++ pkg-config libsdl2-dev libadplug-dev libgtest-dev libgmock-dev
          libbenchmark-dev libvips-dev libimagequant-dev adplay imagemagick desktop-file-utils
          appstream dpkg-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

for preset in "$@"; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done
