#!/usr/bin/env bash
# The window's cost, measured under Xvfb with SDL's default renderer: the least program
# (quadrello-least-window: a 320 x 200 paletted picture converted and presented at 70 Hz in
# the same window size), then the game on every screen that waits for the player: the intro's
# last picture and the name entry, the main menu standing still with music and without, with
# the pointer moving every frame, the file dialog, the new-game question, the help page, the
# highscore screens (colour cycling every frame), a fresh board, the hint's question and its
# finished picture, and the in-game menu. CPU is read per thread from /proc, so the music's
# own cost (the audio thread, rendering the FM chip) is told apart from the window's.
#   scripts/bench_window.sh [BUILD_DIR] [SECONDS_PER_PHASE]
# Needs Xvfb and xdotool. Prints one line per phase; 1.00 cores is one whole core.
# QUADRELLO_BENCH_THREADS=1 adds each thread's share and its wake-ups a second.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
secs=${2:-10}
tmp=$(mktemp -d /tmp/quadrello-bench-XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2> /dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT

display=:$((200 + $$ % 500))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp > "$tmp/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo > /dev/null 2>&1 && break; sleep 0.1; done
# A dummy audio device still runs SDL's audio thread, so the music is rendered as usual.
export SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data
ticks=$(getconf CLK_TCK)

"$build/bin/quadrello-least-window" "$secs" 960 720

# Screen pixels of the game to window pixels (960 x 720 shows 320 x 200).
at() { echo "$(($1 * 3)) $(($2 * 18 / 5))"; }
move() { xdotool mousemove --window "$wid" $(at "$1" "$2"); }
# The pointer comes to rest before the press, as a player's hand does (a press that comes
# with its move may be read at the pointer's old place).
click() {
  move "$1" "$2"
  sleep 0.1
  xdotool mousedown "${3:-1}"
  sleep 0.25
  xdotool mouseup "${3:-1}"
}

# CPU ticks and wake-ups (voluntary context switches) per thread: "name ticks wakeups" lines.
threads() {
  for t in /proc/$game/task/*; do
    read -r line < "$t/stat" || continue
    local name=${line#*(}
    name=${name%%)*}
    local rest=${line##*) }
    read -r -a f <<< "$rest"
    local wakeups
    wakeups=$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$t/status" 2> /dev/null || echo 0)
    echo "${name// /_} $((f[11] + f[12])) ${wakeups:-0}"
  done
}
# QUADRELLO_BENCH_SHOTS=DIR keeps a screenshot of each phase there, to see what was measured.
shot() {
  [ -n "${QUADRELLO_BENCH_SHOTS:-}" ] || return 0
  mkdir -p "$QUADRELLO_BENCH_SHOTS"
  import -window root "$QUADRELLO_BENCH_SHOTS/$1.png"
}
measure() {
  local label=$1
  shot "$(echo "$label" | tr -cd 'a-z ' | tr ' ' '-')"
  threads > "$tmp/a"
  local t0
  t0=$(date +%s.%N)
  sleep "$secs"
  threads > "$tmp/b"
  local t1
  t1=$(date +%s.%N)
  awk -v label="$label" -v wall="$(echo "$t1 - $t0" | bc -l)" -v hz="$ticks" '
    NR == FNR { a[$1] += $2; wa[$1] += $3; next }
    { b[$1] += $2; wb[$1] += $3 }
    END {
      for (n in b) { d = (b[n] - a[n]) / hz / wall; all += d; if (n ~ /^SDLAudio/) audio += d }
      printf "%-34s game %.3f cores: audio thread %.3f, everything else %.3f\n",
             label, all, audio, all - audio
      if (ENVIRON["QUADRELLO_BENCH_THREADS"] != "")
        for (n in b) if (b[n] > a[n])
          printf "    %-20s %.4f  %4.0f wake-ups/s\n", n, (b[n] - a[n]) / hz / wall,
                 (wb[n] - wa[n]) / wall
    }' "$tmp/a" "$tmp/b"
}

# A fresh game through its intro and the name entry to the menu; with "measure", the intro's
# wait for a click and the name entry are measured on the way.
start_game() {
  "$build/bin/quadrello" --window --scale 3 --no-pause > "$tmp/game.log" 2>&1 &
  game=$!
  pids+=($game)
  wid=$(xdotool search --sync --name '^QUADRELLO$' | head -n1)
  if [ "${1:-}" = measure ]; then
    sleep 17
    move 300 30
    measure "intro, waiting for a click:"
  else
    sleep 21
  fi
  click 300 60
  sleep 2
  [ "${1:-}" = measure ] && measure "name entry, cursor blinking:"
  xdotool type --delay 60 SPIELER
  xdotool key Return
  sleep 9
}
stop_game() {
  kill "$game"
  wait "$game" 2> /dev/null || true
  rm -rf "$XDG_DATA_HOME"
}

start_game
move 300 30
sleep 1
measure "menu, still, music on:"

# The pointer on a circle, one step a frame.
steps=$((secs * 70 + 70))
cmd=()
for i in $(seq 0 "$steps"); do
  x=$(awk -v i="$i" 'BEGIN { printf "%d", 160 + 60 * cos(i / 20) }')
  y=$(awk -v i="$i" 'BEGIN { printf "%d", 100 + 40 * sin(i / 20) }')
  cmd+=(mousemove --window "$wid" $(at "$x" "$y") sleep 0.0143)
done
xdotool "${cmd[@]}" &
mover=$!
pids+=($mover)
sleep 0.5
measure "menu, pointer moving every frame:"
wait "$mover" || true
move 300 30
sleep 1

# The file dialog (LADEN), left with its cancel field.
click 168 123
sleep 3
move 300 30
measure "file dialog:"
click 214 130
sleep 3
# The new-game question, answered no with the right button.
click 168 163
sleep 3
move 300 30
measure "new-game question:"
click 300 30 3
sleep 3
# The help page (F1), left with Escape.
xdotool key F1
sleep 1
measure "help page:"
xdotool key Escape
sleep 1
move 300 30
measure "menu, still, music on (again):"
# The music off, the menu still.
click 102 136
move 300 30
sleep 1
measure "menu, still, music off:"
click 102 136
move 300 30
sleep 1

click 168 150
sleep 4
measure "highscore screens:"
stop_game
# QUADRELLO_BENCH_FIRST=1 ends here: the menu's phases and the highscore screens, for quick
# comparisons of two builds.
[ -n "${QUADRELLO_BENCH_FIRST:-}" ] && exit 0

start_game measure
click 102 110
sleep 5
move 300 195
sleep 1
measure "board, nothing clicked:"
# The hint: the question, then the finished picture (bought), left with a key.
xdotool key space
sleep 1
measure "hint, the question:"
click 100 104
sleep 4
move 300 195
sleep 1
measure "hint, the finished picture:"
xdotool key Escape
sleep 3
# The in-game menu, left with the right button.
click 300 195 3
sleep 1
move 300 195
measure "in-game menu:"
click 300 195 3
sleep 1
stop_game
