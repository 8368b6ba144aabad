#!/usr/bin/env bash
# Installs what is missing, builds the release and the sanitizer configurations and the browser
# page, and runs the whole suite in both, the audio thread's tests under ThreadSanitizer, the page
# in a headless chromium, then a short run of every fuzz target when clang-14 is there.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh test

status=0
ctest --preset release || status=1
ctest --preset sanitize || status=1
ctest --preset tsan || status=1
# The page in a real browser (about two minutes of the game's real time).
tests/web/run.sh || status=1
if [ -x build/fuzz/bin/fuzz_readers ]; then
  scripts/fuzz.sh 30 || status=1
fi
exit $status
