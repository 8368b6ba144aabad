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
# Beside the browser tests the compilers run at the lowest priority and the native tests at a
# low one, so that the page gets the CPU whenever it asks for it, and the tests keep their time
# beside the compilers.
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

# The rest of the builds start now, beside the browser tests: the page's checks of timing stop
# them while each runs (QUADRELLO_PAUSE_PID, harness.mjs), and let them go on in between.
rm -f "$logs"/*.built
{
  for part in release sanitize checkers; do
    quietly $part-build nice -n 19 scripts/setup.sh test $part && touch "$logs/$part.built"
  done
} &
builds=$!
echo "---- the browser tests (tests/web/run.sh), their lines marked browser:, pack:, packs: ----"
after_timing=build/web-test/after-timing
rm -f "$after_timing"
QUADRELLO_PAUSE_PID=$builds tests/web/run.sh --after-timing "$after_timing" &
web=$!
# run.sh makes the file when the checks of timing are over, or when it stops early.
while [ ! -e "$after_timing" ] && kill -0 $web 2>/dev/null; do sleep 0.5; done
# Whatever became of the browser test, the builds go on.
go_on() { # PID: it and its descendants continue (read from /proc: a minimal system has no ps)
  local -A children=()
  local stat line pid fields todo=("$1")
  for stat in /proc/[0-9]*/stat; do
    { read -r line <"$stat"; } 2>/dev/null || continue
    read -ra fields <<<"${line##*) }"
    pid=${stat#/proc/}
    children[${fields[1]}]+=" ${pid%/stat}"
  done
  while [ ${#todo[@]} -gt 0 ]; do
    pid=${todo[0]}
    todo=("${todo[@]:1}")
    kill -CONT "$pid" 2>/dev/null || true
    todo+=(${children[$pid]:-})
  done
}
go_on $builds
echo "---- the native tests, beside the browser's functional checks ----"
# Each configuration's tests as soon as its build is there, beside the builds still to come (the
# tests' waits leave the compilers room).
built() { # PART: waits for its build; false if it failed
  while [ ! -e "$logs/$1.built" ] && kill -0 $builds 2>/dev/null; do sleep 0.5; done
  [ -e "$logs/$1.built" ]
}
for preset in release sanitize; do
  if built $preset; then run $preset nice ctest --preset $preset; else result[$preset]=FAILED; fi
done
if built checkers; then
  run tsan nice ctest --preset tsan
  # The fuzzers alone: they run for a time, not for a number of inputs.
  if [ -x build/fuzz/bin/fuzz_readers ]; then
    run fuzz nice scripts/fuzz.sh 30
  fi
else
  result[tsan]=FAILED
fi
wait $builds || true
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
