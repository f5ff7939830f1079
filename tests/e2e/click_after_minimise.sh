#!/usr/bin/env bash
# A press that the window never sees released: under a window manager that minimises and
# restores windows, the game's window is pressed on the sound toggle, minimised while the
# button is down, the button is let go away from it, and the window is brought back. The
# press alone changes nothing, and the first click on the toggle after coming back mutes
# the game (its mute state is saved), as any click would.
#
#   tests/e2e/click_after_minimise.sh GAME ANNOUNCE_WM ICONIFY_WM
#
# Needs Xvfb and xdotool. On failure the game's output is kept in a folder the script names.
set -uo pipefail

exe=${1:?usage: click_after_minimise.sh GAME_EXECUTABLE ANNOUNCE_WM ICONIFY_WM}
wm=${3:?usage: click_after_minimise.sh GAME_EXECUTABLE ANNOUNCE_WM ICONIFY_WM}
title="Algebra Frothwell"

for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "click_after_minimise: $tool is not installed"; exit 1; }
done
[ -x "$exe" ] || { echo "click_after_minimise: $exe is not an executable"; exit 1; }
[ -x "$wm" ] || { echo "click_after_minimise: $wm is not an executable"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/click_after_minimise.XXXXXX")
docs=$(mktemp -d "${TMPDIR:-/tmp}/click_after_minimise_docs.XXXXXX")
game_pid=""
wm_pid=""
keep=0
check=click_after_minimise
source "$(dirname "$0")/lib/xvfb.sh"
cleanup() {
    stop "$game_pid"
    stop "$wm_pid"
    stop "$xvfb_pid"
    rm -rf "$docs"
    if [ "$keep" = 1 ]; then echo "click_after_minimise: game output kept in $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
trap 'exit 2' INT TERM

start_xvfb "$work" || fail "could not start Xvfb ($(tail -n 3 "$work/xvfb.log" 2>/dev/null))"
"$wm" >"$work/wm.log" 2>&1 &
wm_pid=$!
for _ in $(seq 50); do grep -q ready "$work/wm.log" && break; sleep 0.1; done
grep -q ready "$work/wm.log" || fail "the window manager did not start: $(cat "$work/wm.log")"

SDL_AUDIODRIVER=dummy "$exe" --documents "$docs" --screen 960x640 >"$work/game.log" 2>&1 &
game_pid=$!
await_window "$game_pid" "$title" || fail "no visible window named \"$title\" within 30 s (or the game exited)"
eval "$(xdotool getwindowgeometry --shell "$window")"   # X, Y, WIDTH, HEIGHT

# The splash shows for 2.5 s, then the home screen fades in over half a second.
progress="$docs/com.brightfen.algebra_gameData.json"
sleep 4
grep -q '"isMute":false' "$progress" 2>/dev/null || fail "a first launch is not unmuted: $(cat "$progress" 2>&1)"

# The sound toggle: 28 x 292 of the 480 x 320 content area, at twice the size.
cx=$((X + WIDTH * 28 / 480))
cy=$((Y + HEIGHT * 292 / 320))
mapped() { xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | grep -qx "$window"; }

xdotool mousemove "$cx" "$cy" && sleep 0.3 && xdotool mousedown 1 || fail "cannot press on the toggle"
sleep 0.3
xdotool windowminimize "$window" || fail "cannot minimise the window"
for _ in $(seq 50); do mapped || break; sleep 0.1; done
mapped && fail "the window manager did not minimise the window"
sleep 0.5
xdotool mousemove 1200 780 && xdotool mouseup 1 || fail "cannot let the button go"
sleep 0.5
xdotool windowactivate --sync "$window" || fail "cannot bring the window back"
for _ in $(seq 50); do mapped && break; sleep 0.1; done
mapped || fail "the window did not come back"
sleep 0.5
kill -0 "$game_pid" 2>/dev/null || fail "the game exited while it was away"
grep -q '"isMute":false' "$progress" || fail "the press released away from the window muted: $(cat "$progress")"

xdotool mousemove "$cx" "$cy" && sleep 0.3 && xdotool click 1 || fail "cannot click"
sleep 1
if ! grep -q '"isMute":true' "$progress"; then
    xdotool click 1
    sleep 1
    second=$(grep -q '"isMute":true' "$progress" && echo "a second click did" || echo "nor did a second one")
    fail "the first click on the toggle after the window came back did not mute ($second)"
fi
kill -0 "$game_pid" 2>/dev/null || fail "the game exited after the click"
echo "click_after_minimise: ok (the first click after coming back muted)"
