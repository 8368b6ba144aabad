#!/usr/bin/env bash
# Installs what is missing, builds the release, sanitizer, thread-sanitizer, fuzz and browser
# configurations, and runs the whole suite: the page in a headless chromium (its checks of timing
# alone first, then its functional rest beside everything else), the audio thread's tests under
# ThreadSanitizer, a short run of every fuzz target when clang-14 is there, then every test in
# the release and the sanitizer builds; a line for each part and their count close the run.
set -euo pipefail
cd "$(dirname "$0")"
# First what the browser tests need (the page, the robot, the pack tool); the page's checks of
# timing then play on a quiet machine.
scripts/setup.sh test page

declare -A result
run() { # NAME COMMAND...: runs it, notes whether it passed
  local name=$1
  shift
  if "$@"; then result[$name]=passed; else result[$name]=FAILED; fi
}
# Beside the browser's functional rest the compilers run at the lowest priority and the native
# tests at a low one, so that the page gets the CPU whenever it asks for it, and the tests keep
# their time beside the compilers.
logs=build/test-logs
mkdir -p "$logs"
quietly() { # NAME COMMAND...: its lines into build/test-logs/NAME.log, their end if it fails
  local name=$1
  shift
  if "$@" >"$logs/$name.log" 2>&1; then return 0; fi
  tail -n 40 "$logs/$name.log"
  echo "test.sh: $name failed (all of it in $logs/$name.log)" >&2
  return 1
}

echo "---- the browser tests (tests/web/run.sh), their lines marked browser:, pack:, packs: ----"
after_timing=build/web-test/after-timing
rm -f "$after_timing"
tests/web/run.sh --after-timing "$after_timing" &
web=$!
# run.sh makes the file when the checks of timing are over, or when it stops early.
while [ ! -e "$after_timing" ] && kill -0 $web 2>/dev/null; do sleep 0.5; done
echo "---- the native builds and tests, beside the browser's functional checks ----"
# Two lanes: the release build's tests and their run; the sanitizer, thread-sanitizer and fuzz
# builds (the tests' waits leave the compilers room).
rm -f "$logs/release.status"
{
  if quietly release-build nice -n 19 scripts/setup.sh test release; then
    nice ctest --preset release && echo passed >"$logs/release.status"
  fi
} &
release_lane=$!
checkers=0
quietly checkers-build nice -n 19 scripts/setup.sh test checkers || checkers=1
wait $release_lane || true
result[release]=$(cat "$logs/release.status" 2>/dev/null || echo FAILED)
if [ $checkers -ne 0 ]; then
  wait $web || true
  echo "test.sh: the sanitizer, thread-sanitizer or fuzz build failed" >&2
  exit 1
fi
run tsan nice ctest --preset tsan
if [ -x build/fuzz/bin/fuzz_readers ]; then
  run fuzz nice scripts/fuzz.sh 30
fi
run sanitize nice ctest --preset sanitize
run web wait $web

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
