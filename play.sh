#!/usr/bin/env bash
# Installs what the game needs, builds the game and its data files, and starts it.
#   ./play.sh [OPTIONS]                     the game's own forty pictures
#   ./play.sh --pictures FOLDER [OPTIONS]   your own pictures from FOLDER as the forty puzzles
#   ./play.sh --pictures FILE [OPTIONS]     a pack someone made (quadrello-pack --bundle FILE)
set -euo pipefail
cd "$(dirname "$0")"

# --pictures (or --pictures=...) may stand anywhere among the game's options.
pictures=""
bundle=""
options=()
while [ $# -gt 0 ]; do
  case "$1" in
    --pictures|--pictures=*)
      if [ "$1" = "--pictures" ]; then
        if [ $# -lt 2 ]; then
          echo "usage: ./play.sh [--pictures FOLDER|FILE] [game options]" >&2
          exit 2
        fi
        given="$2"
        shift 2
      else
        given="${1#--pictures=}"
        shift
      fi
      pictures=""
      bundle=""
      if [ -f "$given" ]; then
        bundle="$(cd "$(dirname "$given")" && pwd)/$(basename "$given")"
      elif ! pictures="$(cd "$given" 2>/dev/null && pwd)"; then
        echo "play.sh: $given: no such folder or file" >&2
        exit 1
      fi
      ;;
    *)
      options+=("$1")
      shift
      ;;
  esac
done
set -- ${options[@]+"${options[@]}"}

# Only the game and its data are built; the picture-pack tool too when it is asked for.
if [ -n "$pictures" ]; then
  scripts/setup.sh pictures
else
  scripts/setup.sh game
fi

# The game reads its data files where the build made them and keeps the player's highscores
# and saved games in $XDG_DATA_HOME/quadrello (or $QUADRELLO_HOME), so a rebuild never
# touches the player's files. Options go to the game (./play.sh --help lists them).
if [ -z "$pictures" ] && [ -z "$bundle" ]; then
  exec "$PWD/build/release/bin/quadrello" "$@"
fi

# A pack of the player's pictures has a folder of its own: its data files (remade only when
# the pictures change) in data/, beside its own highscores and saved games, which never mix
# with the game's. The name keeps two picture folders of the same name apart. A folder's name
# order rarely means much for photographs, so the puzzles rise in difficulty as the game's own do.
if [ -n "${QUADRELLO_HOME:-}" ]; then
  base="$QUADRELLO_HOME"
elif [ "${XDG_DATA_HOME:-}" != "" ] && [ "${XDG_DATA_HOME:0:1}" = "/" ]; then
  base="$XDG_DATA_HOME/quadrello"
elif [ -n "${HOME:-}" ]; then
  base="$HOME/.local/share/quadrello"
else
  echo "play.sh: neither QUADRELLO_HOME, XDG_DATA_HOME nor HOME is set: no place for the pack" >&2
  exit 1
fi
hash="$(printf '%s' "$pictures$bundle" | cksum | cut -d' ' -f1)"
name="$(basename "$pictures$bundle")"
name="${name//[^A-Za-z0-9._-]/_}"
player="$base/packs/$name-$hash"
mkdir -p "$player"
# A pack as one file is checked and unpacked by the game itself, beside its own highscores.
if [ -n "$bundle" ]; then
  QUADRELLO_DATA="$bundle" QUADRELLO_HOME="$player" exec "$PWD/build/release/bin/quadrello" "$@"
fi
build/release/bin/quadrello-pack --out "$player/data" --home "$player" --order difficulty --if-changed \
  --preview "$player/puzzles.png" "$pictures"
echo "The forty puzzles at a glance: $player/puzzles.png"
QUADRELLO_DATA="$player/data" QUADRELLO_HOME="$player" exec "$PWD/build/release/bin/quadrello" "$@"
