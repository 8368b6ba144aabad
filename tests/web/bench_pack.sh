#!/usr/bin/env bash
# Benchmark, not a test: forty 12-megapixel JPEGs (made by tests/pack/bench_pack.sh, which
# also times the desktop tool on them) packed in the page in Chromium, with the time and the
# peak memory of the browser's renderer processes.
#   tests/web/bench_pack.sh      (after the release and web builds and scripts/setup.sh test)
set -euo pipefail
cd "$(dirname "$0")/../.."
echo "---- the desktop tool ----"
tests/pack/bench_pack.sh build/release
echo "---- the page ----"
cp tests/web/bench_pack.mjs tests/web/harness.mjs build/web-test/
node build/web-test/bench_pack.mjs "$PWD/build/web" "$PWD/build/release/bench_pack/photos"
