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
# The browser page (web.sh, "web") needs Debian's emscripten (and dpkg-source above for the
# source of the OPL3 core); its test ("web-test") Debian's chromium, and npm for puppeteer-core.
for preset in "$@"; do
  case "$preset" in
  web) packages+=(emscripten python3 xz-utils) ;;
  web-test) packages+=(chromium chromium-driver python3) ;;
  esac
done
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

# npm: Debian's, unless the machine's Node.js brings its own (the two do not install together).
if [[ " $* " == *" web-test "* ]] && ! command -v npm >/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq npm
fi

for preset in "$@"; do
  case "$preset" in
  web)
    # The page takes its data files from a native build.
    [[ " $* " == *" release "* ]] || {
      cmake --preset release >/dev/null
      cmake --build --preset release --target game_data
    }
    cmake --preset web >/dev/null
    cmake --build --preset web
    ;;
  web-test)
    # puppeteer-core, pinned by tests/web/package-lock.json, beside the test's copy.
    mkdir -p build/web-test
    cp tests/web/package.json tests/web/package-lock.json build/web-test/
    [ -d build/web-test/node_modules/puppeteer-core ] ||
      (cd build/web-test && npm ci --no-audit --no-fund --loglevel=error)
    ;;
  *)
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    ;;
  esac
done
