#!/usr/bin/env bash
# Installs what is missing, builds the game for the browser into build/web (a static page: any
# web server will do) and serves it on http://localhost:8000.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh web
port="${PORT:-8000}"
echo "QUADRELLO is served on http://localhost:$port/ (Ctrl+C ends)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web
