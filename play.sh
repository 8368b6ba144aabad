#!/usr/bin/env bash
# Installs what is missing, builds the game and its data files, and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh release

# The game reads its data files where the build made them and keeps the player's highscores
# and saved games in $XDG_DATA_HOME/quadrello (or $QUADRELLO_HOME), so a rebuild never
# touches the player's files. Options go to the game (./play.sh --help lists them).
exec "$PWD/build/release/bin/quadrello" "$@"
