#!/usr/bin/env bash
# The set-up that ./play.sh and ./test.sh share: install what is missing from Debian's
# packages, then configure and build.
#   scripts/setup.sh game       the game's packages; the release build of the game and its data
#   scripts/setup.sh pictures   the same and the picture-pack tool (./play.sh --pictures)
#   scripts/setup.sh web        the game's packages and Debian's emscripten; the game's data and
#                               the browser page in build/web (./web.sh)
#   scripts/setup.sh test       every package; the release and sanitizer builds of everything,
#                               the fuzz targets when clang-14 is there, the browser page and
#                               what its test drives it with
#   scripts/setup.sh test page|release|sanitize|checkers
#                               the same in four parts, in this order: every package and what the
#                               browser tests need (the page, the robot, the pack tool, puppeteer);
#                               the rest of the release build; the sanitizer build; the
#                               thread-sanitizer and fuzz builds
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:-}"
part="${2:-all}"
case "$mode:$part" in
  game:all|pictures:all|web:all|test:all|test:page|test:release|test:sanitize|test:checkers) ;;
  *) echo "usage: scripts/setup.sh game|pictures|web|test [page|release|sanitize|checkers]" >&2; exit 2 ;;
esac

# What the game needs to build and run.
packages=(cmake ninja-build g++ pkg-config libsdl2-dev libadplug-dev)
# libvips and libimagequant are for the picture-pack tool only (decoding, resampling and
# palettes of the player's photos); the game never links them.
if [ "$mode" != game ] && [ "$mode" != web ]; then
  packages+=(libvips-dev libimagequant-dev libpng-dev)
fi
# The browser page: Debian's emscripten, and dpkg-source for the source package of the OPL3
# core; its test drives Debian's chromium (puppeteer-core comes from npm, see below).
if [ "$mode" = web ] || [ "$mode" = test ]; then
  packages+=(emscripten dpkg-dev python3 xz-utils)
fi
[ "$mode" = test ] && packages+=(chromium chromium-driver)
# The window's tests run the game on a private X server under a small window manager and drive
# it from outside.
[ "$mode" = test ] && packages+=(xvfb twm xdotool x11-utils)
if [ "$mode" = test ]; then
  # adplay and imagemagick are for the tests: a song player and a picture reader that no one
  # here wrote check our songs and pictures. desktop-file-utils and appstream validate the
  # installed launcher and metainfo; dpkg-dev gives cpack the package's dependencies. clang-14
  # with its runtime libraries builds the fuzz targets (libFuzzer), and libomp-14-dev is its
  # OpenMP, which the picture-pack tool asks for in that configuration too; clang-format and
  # clang-tidy are for scripts/check_format.sh and scripts/check_tidy.sh.
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev adplay imagemagick desktop-file-utils
             appstream dpkg-dev clang-14 libclang-rt-14-dev libomp-14-dev clang-format clang-tidy)
fi
missing=()
[ "$part" = all ] || [ "$part" = page ] || packages=()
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
if [ "$mode" = test ] && ! command -v npm >/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq npm
fi

# The browser page, from the data files of the release build.
build_web() {
  cmake --preset web >/dev/null
  cmake --build --preset web
}

if [ "$mode" != test ]; then
  # One release build folder serves both scripts. A first configuration from here leaves the
  # tests out (their packages may be missing); one that ./test.sh made keeps them, and only
  # the game's own targets are built either way.
  if [ -f build/release/CMakeCache.txt ]; then
    cmake --preset release >/dev/null
  else
    cmake --preset release -DQUADRELLO_TESTS=OFF >/dev/null
  fi
  # The icons and the manual page too, so that the README's `cmake --install` works after this.
  targets=(quadrello game_data game_icons manual_page)
  [ "$mode" = pictures ] && targets+=(quadrello-pack)
  [ "$mode" = web ] && targets=(game_data game_icons)
  cmake --build --preset release --target "${targets[@]}"
  [ "$mode" = web ] && build_web
  exit 0
fi

if [ "$part" = all ] || [ "$part" = page ]; then
  cmake --preset release -DQUADRELLO_TESTS=ON >/dev/null
  cmake --build --preset release --target quadrello-robot quadrello-pack game_data game_icons
  build_web
  # puppeteer-core for the browser test, pinned by tests/web/package-lock.json.
  mkdir -p build/web-test
  cp tests/web/package.json tests/web/package-lock.json build/web-test/
  [ -d build/web-test/node_modules/puppeteer-core ] ||
    (cd build/web-test && npm ci --no-audit --no-fund --loglevel=error)
fi
if [ "$part" = all ] || [ "$part" = release ]; then
  cmake --build --preset release
fi
if [ "$part" = all ] || [ "$part" = sanitize ]; then
  cmake --preset sanitize -DQUADRELLO_TESTS=ON >/dev/null
  cmake --build --preset sanitize
fi
[ "$part" = all ] || [ "$part" = checkers ] || exit 0
# ThreadSanitizer on the tests that start the audio thread: its build preset makes only those.
cmake --preset tsan -DQUADRELLO_TESTS=ON >/dev/null
cmake --build --preset tsan
if command -v clang++-14 >/dev/null; then
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz
fi
