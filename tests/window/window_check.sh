#!/usr/bin/env bash
# The game in a real window on a private X server (Xvfb, with twm as the window manager where a
# case needs one), played from outside as a desktop would: the server killed under the game,
# the signals of a logout or a terminal, the window's place and size across starts, Alt+Enter.
#   tests/window/window_check.sh GAME CASE [END_MS]
# CASE: lost-display | signals | place | fullscreen-refused | identity | minimise-close |
# gallery | taken. END_MS: how long the game may take to end (1000).
# Each wait polls for what it waits for and gives up after a bound, never a fixed sleep.
set -euo pipefail
game=$1
case_name=$2
end_ms=${3:-1000}
tmp=$(mktemp -d /tmp/quadrello-window-XXXXXX)
pids=()
cleanup() {
  exec 2> /dev/null # the shell's word on each job it kills
  for p in "${pids[@]}"; do kill -9 "$p" 2> /dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  for f in "$tmp"/game*.log "$tmp"/xvfb*.log; do [ -s "$f" ] && { echo "--- $f" >&2; cat "$f" >&2; }; done
  exit 1
}

export SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data HOME=$tmp
unset QUADRELLO_HOME WAYLAND_DISPLAY SDL_VIDEODRIVER

now_ms() { local t=${EPOCHREALTIME/[.,]/}; echo $((t / 1000)); }
# Sleeps $1 seconds without starting a process (a loaded machine is slow to start one): a read
# that times out on a pipe no one writes to.
exec {idle}<> <(:)
nap() { read -r -t "$1" -u "$idle" _ || true; }

# A fresh X server on a free display number; with "wm", twm decorates its windows.
# -noreset: by default the server resets when its last client leaves and drops the connections
# it is accepting meanwhile, so a game starting while a probe (xdotool, xwininfo) ends found
# "no display". The number comes through -displayfd once the server takes connections.
xserver=""
servers=0
start_x() {
  local fd n=""
  servers=$((servers + 1))
  exec {fd}<> <(:)
  Xvfb -displayfd "$fd" -noreset -screen 0 1280x1024x24 -nolisten tcp > "$tmp/xvfb$servers.log" 2>&1 &
  xserver=$!
  pids+=("$xserver")
  read -r -t 60 n <&"$fd" || true
  exec {fd}>&-
  [ -n "$n" ] || fail "Xvfb gave no display number within 60 s"
  kill -0 "$xserver" 2> /dev/null || fail "Xvfb ended after taking display :$n"
  export DISPLAY=:$n
  managed=""
  if [ "${1:-}" = wm ]; then
    twm > /dev/null 2>&1 &
    pids+=($!)
    managed=1
  fi
}

# Whether the window manager has framed window $1 (its parent is no longer the root).
framed() {
  local parent
  parent=$(xwininfo -tree -id "$1" 2> /dev/null | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')
  [ -n "$parent" ] && ! xwininfo -tree -id "$1" | grep -q 'Parent window id: .*(the root window)'
}

# Whether window $1 shows anything but black.
drawn() {
  local brightest
  brightest=$(timeout 5 import -window "$1" -format '%[fx:maxima]' info: 2> /dev/null || echo 0)
  [ "$brightest" != 0 ]
}

# Starts the game; $game_pid, $wid once its window is mapped.
game_pid=""
wid=""
start_game() {
  local log=$tmp/game$1.log
  local options=(--window --no-pause)
  [ "${2:-}" = pausing ] && options=(--window)
  "$game" "${options[@]}" > "$log" 2>&1 &
  game_pid=$!
  pids+=("$game_pid")
  wid=""
  local until=$(($(now_ms) + 60000))
  while [ "$(now_ms)" -lt "$until" ]; do
    wid=$(xdotool search --onlyvisible --name '^QUADRELLO' 2> /dev/null | head -n1 || true)
    # Up when managed (where a manager runs) and drawn in: the game's loop is running.
    if [ -n "$wid" ] && { [ -z "$managed" ] || framed "$wid"; } && drawn "$wid"; then return 0; fi
    kill -0 "$game_pid" 2> /dev/null || fail "the game ended before its window showed"
    kill -0 "$xserver" 2> /dev/null || fail "the X server ended before the game's window showed"
    nap 0.05
  done
  local state="no window"
  if [ -n "$wid" ]; then
    state="window $wid"
    [ -n "$managed" ] && ! framed "$wid" && state="$state, not framed"
    drawn "$wid" || state="$state, all black"
  fi
  fail "no window within 60 s ($state)"
}

# Waits for the game to end within END_MS of $1 (ms); checks its status is 0. The look is
# taken every 10 ms by the shell's own commands, so the time measured is the game's, not that
# of starting a process on a loaded machine.
expect_exit_in_time() {
  local since=$1 what=$2 until
  until=$((since + end_ms + 2000))
  while kill -0 "$game_pid" 2> /dev/null && [ "$(now_ms)" -lt "$until" ]; do nap 0.01; done
  local waited=$(($(now_ms) - since))
  if kill -0 "$game_pid" 2> /dev/null; then
    fail "$what: the game still runs after $waited ms"
  fi
  local status=0
  wait "$game_pid" || status=$?
  [ "$status" -eq 0 ] || fail "$what: the game ended with status $status"
  [ "$waited" -le "$end_ms" ] || fail "$what: the game took $waited ms to end"
  echo "$what: ended in $waited ms"
}

settings=$tmp/config/quadrello/settings.conf

# The absolute place of window $1's inside, X,Y.
inside_at() {
  xwininfo -id "$1" | awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
                           END { print x "," y }'
}

# The gallery case's view of the window. Screens are told apart by how many pixels differ, as
# a few twinkling stars or a palette step on one screen must not count as another screen.
look() {
  local file
  file=$(mktemp --suffix=.ppm "$tmp/lookXXXXXX")
  timeout 5 import -window "$wid" "$file" 2> /dev/null || fail "no look at the window"
  echo "$file"
}
# Whether pictures $1 and $2 differ in more than 2 % of their pixels.
differ() {
  local n
  n=$(compare -metric AE -fuzz 10% "$1" "$2" null: 2>&1 || true)
  n=${n%% *}
  [ "${n%.*}" -gt $(($(identify -format '%w*%h' "$1") / 50)) ]
}
# The window's picture once it has stood still for $1 looks (3) in a row (a fade or a dissolve
# changes it from one look to the next); prints the look's file.
still() {
  local last now same=0 until=$(($(now_ms) + 60000))
  last=$(look)
  while [ "$(now_ms)" -lt "$until" ]; do
    sleep 0.1
    now=$(look)
    if differ "$now" "$last"; then same=0; else same=$((same + 1)); fi
    last=$now
    [ "$same" -ge "${1:-3}" ] && { echo "$now"; return 0; }
    kill -0 "$game_pid" 2> /dev/null || fail "the game ended"
  done
  fail "the window did not stand still within 60 s"
}
# A left click at the game's pixel X,Y (320 x 200) in its 4:3 window, pressed for $3 seconds.
click_at() {
  local w h
  read -r w h < <(xwininfo -id "$wid" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
  xdotool mousemove --window "$wid" $(($1 * w / 320 + w / 640)) $(($2 * h / 200 + h / 400))
  sleep 0.1 # a hand comes to rest before it presses
  xdotool mousedown 1
  sleep "${3:-0.12}"
  xdotool mouseup 1
}

case "$case_name" in
  lost-display)
    start_x wm
    start_game 1
    t=$(now_ms)
    kill "$xserver"
    expect_exit_in_time "$t" "X server killed"
    [ -f "$settings" ] || fail "the settings were not written at the lost display"
    # The lock went with the game: a second start opens its window.
    start_x wm
    start_game 2
    grep -q "already" "$tmp/game2.log" && fail "the second start found the folder taken"
    # Another client destroys the connection (xkill, a session manager). The time runs from
    # when xdotool has sent it: a loaded machine takes long to start a program.
    xdotool windowkill "$wid"
    t=$(now_ms)
    expect_exit_in_time "$t" "window killed"
    # Another client destroys the window itself, the connection stays.
    rm -f "$settings"
    start_game 3
    xdotool windowclose "$wid"
    t=$(now_ms)
    expect_exit_in_time "$t" "window destroyed"
    [ -f "$settings" ] || fail "the settings were not written when the window was destroyed"
    start_game 4
    t=$(now_ms)
    kill -TERM "$game_pid"
    expect_exit_in_time "$t" "SIGTERM"
    ;;
  signals)
    start_x
    for signal in INT HUP TERM; do
      rm -f "$settings"
      start_game "$signal"
      t=$(now_ms)
      kill -"$signal" "$game_pid"
      expect_exit_in_time "$t" "SIG$signal"
      [ -f "$settings" ] || fail "SIG$signal: the settings were not written"
    done
    ;;
  place)
    # Under a manager that frames the window, it opens where it was at the last end: at the
    # place it first took, and at a place it was moved to.
    start_x wm
    start_game 1
    first=$(inside_at "$wid")
    kill -TERM "$game_pid"
    expect_exit_in_time "$(now_ms)" "first end"
    start_game 2
    [ "$(inside_at "$wid")" = "$first" ] || fail "opened at $(inside_at "$wid"), not at $first"
    xdotool windowmove "$wid" 300 200
    for _ in $(seq 40); do [ "$(inside_at "$wid")" != "$first" ] && break; sleep 0.05; done
    moved=$(inside_at "$wid")
    [ "$moved" != "$first" ] || fail "the window did not move"
    sleep 0.3 # the game hears of the move a moment after the server shows it
    kill -TERM "$game_pid"
    expect_exit_in_time "$(now_ms)" "second end"
    start_game 3
    [ "$(inside_at "$wid")" = "$moved" ] || fail "opened at $(inside_at "$wid"), not at $moved"
    echo "the window opened where it was: $first, then $moved"
    ;;
  fullscreen-refused)
    # twm has no full screen: Alt+Enter must leave a window whose picture fits it, and the game
    # must know it is a window of that size.
    start_x wm
    mkdir -p "$(dirname "$settings")"
    printf 'window_size = 1000x600\n' > "$settings"
    start_game 1
    xdotool key --window "$wid" alt+Return
    bars=0 shown=0
    for _ in $(seq 8); do
      sleep 0.25
      # A 1000 x 600 window shows the 4:3 picture as 800 x 600 between black bars of 100.
      timeout 5 import -window "$wid" "$tmp/w.png"
      left=$(convert "$tmp/w.png" -crop 90x600+0+0 -format '%[fx:maxima]' info:)
      middle=$(convert "$tmp/w.png" -crop 800x600+100+0 -format '%[fx:maxima]' info:)
      [ "$left" = 0 ] && bars=$((bars + 1))
      [ "$middle" != 0 ] && shown=$((shown + 1))
    done
    size=$(xwininfo -id "$wid" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
    [ "$size" = 1000x600 ] || fail "the window is $size"
    [ "$shown" -gt 0 ] || fail "the window showed nothing"
    [ "$bars" -ge 6 ] || fail "the picture does not fit the window ($bars of 8 looks with bars)"
    kill -TERM "$game_pid"
    expect_exit_in_time "$(now_ms)" "the end"
    grep -q '^fullscreen = off' "$settings" || fail "the game believes it is full screen"
    grep -q '^window_size = 1000x600' "$settings" || fail "the game believes in another size"
    echo "Alt+Enter without full screen: the picture fits the 1000 x 600 window"
    ;;
  identity)
    # The window names its class as the launcher does and carries the icon.
    start_x
    start_game 1
    class=$(xprop -id "$wid" WM_CLASS)
    [ "$class" = 'WM_CLASS(STRING) = "quadrello", "quadrello"' ] || fail "$class"
    icon=$(xprop -id "$wid" _NET_WM_ICON)
    [[ "$icon" == *"Icon (64 x 64)"* ]] || fail "no icon: ${icon:0:200}"
    kill -TERM "$game_pid"
    expect_exit_in_time "$(now_ms)" "the end"
    echo "WM_CLASS quadrello, a 64 x 64 icon"
    ;;
  minimise-close)
    # Minimised, the game stands still (its title says so); mapped again it goes on; the
    # manager's close ends it as ENDE does.
    start_x wm
    start_game 1 pausing
    title() { xprop -id "$wid" WM_NAME; }
    xdotool windowminimize "$wid"
    for _ in $(seq 40); do [[ "$(title)" == *PAUSE* ]] && break; sleep 0.05; done
    [[ "$(title)" == *PAUSE* ]] || fail "minimised, the title is $(title)"
    xdotool windowmap "$wid"
    for _ in $(seq 40); do [[ "$(title)" != *PAUSE* ]] && break; sleep 0.05; done
    [[ "$(title)" != *PAUSE* ]] || fail "shown again, the title is $(title)"
    # The time runs from when the message was sent (the helper prints it): a loaded machine
    # takes long to start Python.
    t=$(python3 "$(dirname "$0")/close_window.py" "$wid")
    expect_exit_in_time "$t" "closed"
    [ -f "$settings" ] || fail "the settings were not written at the close"
    ;;
  gallery)
    # Puzzles 1 to 3 solved (a saved game, loaded), the gallery: each click of 120 ms shows the
    # next picture. Three different pictures after two clicks, and still no menu, means the
    # first click showed picture 2 and did not step on to 3.
    start_x wm # the keys of the name go where the pointer is
    export QUADRELLO_HOME=$tmp/home
    mkdir -p "$QUADRELLO_HOME" "$(dirname "$settings")"
    printf 'window_size = 640x480\n' > "$settings" # small looks are quick to compare
    # The intro already seen, so a click skips it; "ANNA" is offered for the name.
    printf 'QRP1\001ANNA\0\0\0\0\0\0\0\0\0' > "$QUADRELLO_HOME/PLAYER.DAT"
    # A saved game with puzzles 1 to 3 solved.
    {
      printf '\004\000\004\000\000\001\001\001'
      head -c 196 /dev/zero
      printf '\000\000\000\000\341\020\000\000\071\060\000\000'
    } > "$QUADRELLO_HOME/VORLAGE.PGS"
    start_game 1
    # Click until a click changes nothing: the name entry (a game that cannot skip the intro
    # plays it, then waits for a click).
    until=$(($(now_ms) + 60000))
    name=$(look)
    while :; do
      [ "$(now_ms)" -lt "$until" ] || fail "no name entry within 60 s"
      click_at 300 60
      shown=$(still)
      differ "$shown" "$name" || break
      name=$shown
    done
    xdotool type --delay 30 ANNA
    xdotool key Return
    # The closing picture stands for a second before the menu fades in: the menu is what
    # stands longer.
    until=$(($(now_ms) + 60000))
    while :; do
      [ "$(now_ms)" -lt "$until" ] || fail "no menu within 60 s"
      menu=$(still 12)
      differ "$menu" "$name" && break
    done
    click_at 168 123 # LADEN
    dialog=$(still)
    differ "$dialog" "$menu" || fail "LADEN opened no dialog"
    click_at 30 130 # the first saved game
    menu=$(still)
    differ "$menu" "$dialog" || fail "the saved game was not loaded"
    click_at 168 136 # GALERIE
    first=$(still)
    differ "$first" "$menu" || fail "GALERIE showed nothing"
    click_at 160 100
    second=$(still)
    differ "$second" "$first" || fail "the first click showed no new picture"
    differ "$second" "$menu" || fail "the first click ended the gallery"
    click_at 160 100
    third=$(still)
    differ "$third" "$menu" || fail "the second click ended the gallery: the first one showed picture 3"
    if ! differ "$third" "$first" || ! differ "$third" "$second"; then
      fail "the second click showed no new picture"
    fi
    kill -TERM "$game_pid"
    expect_exit_in_time "$(now_ms)" "the end"
    echo "the gallery: pictures 1, 2 and 3, a click of 120 ms each"
    ;;
  taken)
    # A second game in the same player's folder says in a box that the folder is taken; a
    # signal to it ends the box with it, and the first game plays on.
    start_x
    start_game 1
    first=$game_pid first_wid=$wid
    "$game" --window --no-pause > "$tmp/game2.log" 2>&1 &
    game_pid=$!
    pids+=("$game_pid")
    box=""
    until=$(($(now_ms) + 60000))
    while [ -z "$box" ]; do
      [ "$(now_ms)" -lt "$until" ] || fail "no message box within 60 s"
      kill -0 "$game_pid" 2> /dev/null || fail "the second game ended without a box"
      nap 0.05
      # xdotool does not find the box: the server's tree of windows does (a game may have
      # more than one window of that name, unmapped).
      for w in $(xwininfo -root -children 2> /dev/null | awk -v first="$(printf '0x%x' "$first_wid")" \
        '$2 == "\"QUADRELLO\":" && $1 != first { print $1 }'); do
        if xwininfo -id "$w" 2> /dev/null | grep -q IsViewable; then box=$w; fi
      done
    done
    grep -q "already running" "$tmp/game2.log" || fail "the second game did not say why"
    t=$(now_ms)
    kill -TERM "$game_pid"
    until=$((t + end_ms + 2000))
    while kill -0 "$game_pid" 2> /dev/null && [ "$(now_ms)" -lt "$until" ]; do nap 0.01; done
    kill -0 "$game_pid" 2> /dev/null && fail "SIGTERM: the game with the box still runs"
    while xwininfo -id "$box" > /dev/null 2>&1 && [ "$(now_ms)" -lt "$until" ]; do nap 0.01; done
    waited=$(($(now_ms) - t))
    xwininfo -id "$box" > /dev/null 2>&1 && fail "SIGTERM: the game ended, its message box stays on screen"
    [ "$waited" -le "$end_ms" ] || fail "SIGTERM: the box took $waited ms to go"
    echo "SIGTERM: the game and its box gone in $waited ms"
    kill -0 "$first" 2> /dev/null || fail "the first game ended too"
    game_pid=$first
    t=$(now_ms)
    kill -TERM "$game_pid"
    expect_exit_in_time "$t" "the first game's end"
    ;;
  *) echo "unknown case $case_name" >&2; exit 2 ;;
esac
