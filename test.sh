#!/usr/bin/env bash
# Installs what is missing, builds the release, sanitizer, thread-sanitizer, fuzz and browser
# configurations, and runs the whole suite: the page in a headless chromium,
# the audio thread's tests under ThreadSanitizer, a short run of every fuzz target when clang-14
# is there, then every test in the release and the sanitizer builds; a line for each part
# and their count close the run.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh test

declare -A result
run() { # NAME COMMAND...: runs it, notes whether it passed
  local name=$1
  shift
  if "$@"; then result[$name]=passed; else result[$name]=FAILED; fi
}

run tsan nice ctest --preset tsan
# The page in a real browser plays about two minutes of the game's real time. It runs alone:
# beside a full ctest run its sound and its answers starve and it fails by timing.
echo "---- the browser test (tests/web/run.sh) ----"
run web tests/web/run.sh
if [ -x build/fuzz/bin/fuzz_readers ]; then
  run fuzz nice scripts/fuzz.sh 30
fi
run release nice ctest --preset release
run sanitize nice ctest --preset sanitize

status=0
passed=0
failed=0
for part in tsan web fuzz release sanitize; do
  [ -n "${result[$part]:-}" ] || continue
  echo "test.sh: $part ${result[$part]}"
  if [ "${result[$part]}" = passed ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
done
[ $failed -eq 0 ] || { status=1; echo "test.sh: a part of the suite failed (see above)" >&2; }
# The parts in the plain form a CI reads.
echo "test.sh: $passed passed, $failed failed"
exit $status
