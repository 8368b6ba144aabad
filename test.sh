#!/usr/bin/env bash
# Installs what is missing, builds the release and the sanitizer configurations and the browser
# page, and runs the whole suite in both and the page in a headless browser.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh release sanitize web web-test

status=0
ctest --preset release || status=1
ctest --preset sanitize || status=1
# The page in a real browser (about two minutes of the game's real time).
tests/web/run.sh || status=1
exit $status
