#!/usr/bin/env bash
# play_options_check.sh SOURCE_DIR: ./play.sh takes --pictures wherever it stands among the
# game's options. Only the answers that come before any build are asked for here.
set -uo pipefail
play=$1/play.sh
fail() { echo "FAIL: $*" >&2; exit 1; }
missing=/nonexistent/quadrello-pictures-$$
for args in "--pictures $missing --lang en" "--lang en --pictures $missing" \
            "--lang en --pictures=$missing --no-pause"; do
  # shellcheck disable=SC2086
  out=$("$play" $args 2>&1)
  status=$?
  [ $status -eq 1 ] || fail "./play.sh $args: status $status ($out)"
  [ "$out" = "play.sh: $missing: no such folder or file" ] || fail "./play.sh $args: $out"
done
out=$("$play" --lang en --pictures 2>&1)
status=$?
[ $status -eq 2 ] && [ "${out#usage: }" != "$out" ] || fail "--pictures without a folder: $status ($out)"
echo "play.sh: --pictures before, between and after the game's options"
