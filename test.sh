#!/usr/bin/env bash
# Installs what is missing, builds the release and the sanitizer configurations, and runs the
# whole suite in both.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh release sanitize

status=0
ctest --preset release || status=1
ctest --preset sanitize || status=1
exit $status
