#!/usr/bin/env bash
# A build folder made before a folder of the tree moved configures again: where a whole folder
# was linked into a library's include root and its rooms are linked one by one now, the old
# link gives way.
#   tests/install/old_build_check.sh SOURCE_DIR
set -euo pipefail
src=$1
build=$(mktemp -d /tmp/quadrello-old-build-XXXXXX)
trap 'rm -rf "$build"' EXIT
mkdir -p "$build/include/qplatform"
ln -s "$src/platform" "$build/include/qplatform/platform"
cmake -S "$src" -B "$build" -G Ninja -DQUADRELLO_TESTS=OFF > "$build/configure.log" 2>&1 ||
  { cat "$build/configure.log" >&2; echo "FAIL: the old build folder does not configure" >&2; exit 1; }
[ ! -L "$build/include/qplatform/platform" ] || { echo "FAIL: the old link is still there" >&2; exit 1; }
[ -e "$build/include/qplatform/platform/machine/machine.h" ] || { echo "FAIL: no machine header" >&2; exit 1; }
echo "an old build folder configures"
