#!/usr/bin/env bash
# Installs what is missing, builds the game and its data files, and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh release

# The game keeps its highscores and saved games in its own directory, beside a fresh copy of
# its data files, so a rebuild never touches the player's files.
home="${QUADRELLO_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/quadrello}"
mkdir -p "$home"
cp -f build/release/data/* "$home"/
cd "$home"
exec "$OLDPWD/build/release/bin/quadrello"
