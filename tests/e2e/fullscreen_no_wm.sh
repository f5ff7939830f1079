#!/usr/bin/env bash
# F11 on a bare X server (Xvfb): the frames the game draws keep the window's real size, as
# X reports it, so the content stays letterboxed to the window instead of showing
# magnified and cut.
#  - With no window manager, F11 leaves the window as it is, on and off, and the console
#    says that fullscreen needs a window manager.
#  - Under a window manager that announces itself but honours no request (so the window
#    keeps its size), the second F11 brings the frames back to the window's size.
#
#   tests/e2e/fullscreen_no_wm.sh path/to/algebra-frothwell path/to/announce_wm
#
# Needs Xvfb, xdotool and ImageMagick (identify).
set -uo pipefail

exe=${1:?usage: fullscreen_no_wm.sh GAME_EXECUTABLE ANNOUNCE_WM}
announce=${2:?usage: fullscreen_no_wm.sh GAME_EXECUTABLE ANNOUNCE_WM}
title="Algebra Frothwell"
for tool in Xvfb xdotool identify; do
    command -v "$tool" >/dev/null || { echo "fullscreen_no_wm: $tool is not installed"; exit 1; }
done
[ -x "$exe" ] || { echo "fullscreen_no_wm: $exe is not an executable"; exit 1; }
[ -x "$announce" ] || { echo "fullscreen_no_wm: $announce is not an executable"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/fullscreen_no_wm.XXXXXX")
game_pid=""
wm_pid=""
keep=0
source "$(dirname "$0")/lib/xvfb.sh"
cleanup() {
    exec 3>&- 4>&- 2>/dev/null
    stop "$game_pid"
    stop "$wm_pid"
    stop "$xvfb_pid"
    if [ "$keep" = 1 ]; then echo "fullscreen_no_wm: screenshots and game output kept in $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
trap 'exit 2' INT TERM
fail() {
    echo "fullscreen_no_wm: FAIL: $*"
    [ -s "$work/game.log" ] && { echo "---- game output (last 20 lines) ----"; tail -n 20 "$work/game.log"; }
    keep=1
    exit 1
}

start_xvfb "$work" || fail "could not start Xvfb ($(tail -n 3 "$work/xvfb.log" 2>/dev/null))"

say() { printf '%s\n' "$@" >&3; }
await_file() {  # a JSON file the game writes, complete: up to 10 s
    for _ in $(seq 100); do
        [ -s "$1" ] && python3 -c 'import json, sys; json.load(open(sys.argv[1]))' "$1" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

# Starts the game on its home screen, reading its script line by line from a pipe, so
# that each step is taken when the one before has been seen to end.
start_game() {
    rm -f "$work/script"
    mkfifo "$work/script"
    SDL_AUDIODRIVER=dummy "$exe" --documents "$work/docs" --screen 960x640 --script - \
        <"$work/script" >"$work/game.log" 2>&1 &
    game_pid=$!
    exec 3>"$work/script"
    await_window "$game_pid" "$title" || fail "no visible window named \"$title\" within 30 s (or the game exited)"
    say "wait 2800"
}

end_game() {
    say "quit"
    exec 3>&-
    wait "$game_pid"
    local rc=$?
    game_pid=""
    [ "$rc" = 0 ] || fail "the game ended with status $rc"
}

# The game's own screenshot has the size of the frames it draws; X knows the window's.
step=0
frame_size() {  # what: sets drawn and real, e.g. 960x640 and 960x640
    step=$((step + 1))
    say "screenshot $work/shot$step.png" "dump $work/done$step.json"   # the dump follows the shot
    await_file "$work/done$step.json" || fail "$1: no screenshot"
    eval "$(xdotool getwindowgeometry --shell "$window")"   # WIDTH, HEIGHT
    drawn=$(identify -format '%wx%h' "$work/shot$step.png")
    real="${WIDTH}x${HEIGHT}"
}
check_size() {  # what
    frame_size "$1"
    [ "$drawn" = "$real" ] || fail "$1: frames of $drawn in a window of $real"
    echo "fullscreen_no_wm: $1: frames of $drawn, window $real"
}

# No window manager at all.
start_game
check_size "windowed"
say "key f11" "wait 500"
check_size "after F11"
say "key f11" "wait 500"
check_size "after a second F11"
grep -q 'fullscreen needs a window manager' "$work/done$step.json" ||
    fail "the console does not say why fullscreen did not happen"
end_game

# A window manager that lets the window keep its size: going fullscreen cannot show
# right, but leaving it must.
mkfifo "$work/wm"
"$announce" <"$work/wm" >"$work/wm.log" 2>&1 &
wm_pid=$!
exec 4>"$work/wm"
for _ in $(seq 50); do grep -q announced "$work/wm.log" && break; sleep 0.1; done
grep -q announced "$work/wm.log" || fail "the stand-in window manager did not start: $(cat "$work/wm.log")"
start_game
check_size "windowed, with a window manager"
say "key f11" "wait 500"
frame_size "after F11, with a window manager"
say "key f11" "wait 500"
check_size "after a second F11, with a window manager"
end_game
exec 4>&-
wait "$wm_pid"
wm_pid=""
echo "fullscreen_no_wm: ok"
