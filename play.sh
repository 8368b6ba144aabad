#!/usr/bin/env bash
# Installs what is missing, builds the game and its data files, and starts it.
#   ./play.sh                      the game's own forty pictures
#   ./play.sh --pictures FOLDER    your own pictures from FOLDER as the forty puzzles
set -euo pipefail
cd "$(dirname "$0")"

pictures=""
if [ $# -gt 0 ]; then
  if [ "$1" = "--pictures" ] && [ $# -eq 2 ]; then
    if ! pictures="$(cd "$2" 2>/dev/null && pwd)"; then
      echo "play.sh: $2: no such folder" >&2
      exit 1
    fi
  else
    echo "usage: ./play.sh [--pictures FOLDER]" >&2
    exit 2
  fi
fi

scripts/setup.sh release

# The game keeps its highscores and saved games in its own directory, beside a fresh copy of
# its data files, so a rebuild never touches the player's files.
home="${QUADRELLO_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/quadrello}"

if [ -n "$pictures" ]; then
  # A pack is a game folder of its own: its highscores and saved games stay with it and never
  # mix with the game's own. The name keeps two folders of the same name apart.
  hash="$(printf '%s' "$pictures" | cksum | cut -d' ' -f1)"
  name="$(basename "$pictures" | tr -c 'A-Za-z0-9._-' '_')"
  pack="$home/packs/$name-$hash"
  mkdir -p "$home/packs"
  build/release/bin/quadrello-pack --out "$pack" --if-changed "$pictures"
  cd "$pack"
  exec "$OLDPWD/build/release/bin/quadrello"
fi

mkdir -p "$home"
cp -f build/release/data/* "$home"/
cd "$home"
exec "$OLDPWD/build/release/bin/quadrello"
