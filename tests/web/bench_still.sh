#!/usr/bin/env bash
# Benchmark, not a test: the still menu with music in Chromium, for build/web or for several
# sites side by side (LABEL=SITE_DIR each; a site is a copy of build/web of some commit).
#   tests/web/bench_still.sh [ROUNDS [WINDOW_MS [LABEL=SITE_DIR...]]]
# Pin it to cores of its own for figures that compare: taskset -c 12,13,14 tests/web/bench_still.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
rounds=${1:-4}
window_ms=${2:-5000}
shift $(($# < 2 ? $# : 2))
[ $# -gt 0 ] || set -- "this=$PWD/build/web"
cp tests/web/bench_still.mjs tests/web/harness.mjs build/web-test/
node build/web-test/bench_still.mjs "$rounds" "$window_ms" "$@"
