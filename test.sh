#!/usr/bin/env bash
# Installs what is missing, builds the release, sanitizer, thread-sanitizer, fuzz and browser
# configurations, and runs the whole suite: the audio thread's tests under ThreadSanitizer, the
# page in a headless chromium, a short run of every fuzz target when clang-14 is there, then
# every test in the release and the sanitizer builds, whose summary closes the run.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh test

status=0
ctest --preset tsan || status=1
# The page in a real browser (about two minutes of the game's real time).
tests/web/run.sh || status=1
if [ -x build/fuzz/bin/fuzz_readers ]; then
  scripts/fuzz.sh 30 || status=1
fi
ctest --preset release || status=1
ctest --preset sanitize || status=1
[ $status -eq 0 ] || echo "test.sh: a part of the suite failed (see above)" >&2
exit $status
