#!/usr/bin/env bash
# Opens the game in a real window on a virtual X display, checks that the window shows
# something, waits for the home screen, clicks its sound toggle and checks that the click
# changed the picture, reached the game (the mute state is saved) and that the game is
# still running; then turns the sound on again with the keyboard alone.
#
#   tests/e2e/window_click.sh path/to/algebra-frothwell
#
# Needs Xvfb, xdotool and ImageMagick (import, convert, compare). On failure the
# screenshots and the game's output are kept in a folder the script names.
set -uo pipefail

exe=${1:?usage: window_click.sh GAME_EXECUTABLE}
title="Algebra Frothwell"
blank_limit=0.01   # standard deviation (0..1) below which the window counts as blank

for tool in Xvfb xdotool import convert compare; do
    command -v "$tool" >/dev/null || { echo "window_click: $tool is not installed"; exit 1; }
done
[ -x "$exe" ] || { echo "window_click: $exe is not an executable"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/window_click.XXXXXX")
docs=$(mktemp -d "${TMPDIR:-/tmp}/window_click_docs.XXXXXX")
game_pid=""
keep=0
check=window_click
source "$(dirname "$0")/lib/xvfb.sh"
cleanup() {
    stop "$game_pid"
    stop "$xvfb_pid"
    rm -rf "$docs"
    if [ "$keep" = 1 ]; then echo "window_click: screenshots and game output kept in $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
trap 'exit 2' INT TERM

start_xvfb "$work" || fail "could not start Xvfb ($(tail -n 3 "$work/xvfb.log" 2>/dev/null))"

SDL_AUDIODRIVER=dummy "$exe" --documents "$docs" --screen 960x640 >"$work/game.log" 2>&1 &
game_pid=$!

await_window "$game_pid" "$title" || fail "no visible window named \"$title\" within 30 s (or the game exited)"

eval "$(xdotool getwindowgeometry --shell "$window")"   # X, Y, WIDTH, HEIGHT
if [ "${WIDTH:-0}" -le 0 ] || [ "${HEIGHT:-0}" -le 0 ]; then fail "window $window has no size"; fi
crop="${WIDTH}x${HEIGHT}+${X}+${Y}"

shot() {  # name: the screen, and the window cut out of it as name-window.png
    import -window root "$work/$1.png" || fail "screenshot $1 failed"
    convert "$work/$1.png" -crop "$crop" +repage "$work/$1-window.png" || fail "cropping $1 failed"
}
spread() { convert "$1" -format '%[fx:standard_deviation]' info:; }
differing() {  # pixels that differ by more than a trace between two images
    compare -metric AE -fuzz 2% "$1" "$2" null: 2>&1 | awk '{ printf "%d", $1 }'
}
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

# The first frames may still be loading: wait until the window shows something.
for _ in $(seq 30); do
    shot before
    above "$(spread "$work/before-window.png")" "$blank_limit" && break
    sleep 0.5
done
sd=$(spread "$work/before-window.png")
above "$sd" "$blank_limit" || fail "the window stays blank (standard deviation $sd)"

# The splash shows for 2.5 s, then the home screen fades in over half a second.
sleep 4
progress="$docs/com.brightfen.algebra_gameData.json"
[ -s "$progress" ] || fail "no progress file was written at the first launch"
grep -q '"isMute":false' "$progress" || fail "a first launch is not muted: $(cat "$progress")"

# How much the picture changes by itself in a second, to tell the click's effect apart.
shot before
sleep 1
shot idle
idle=$(differing "$work/before-window.png" "$work/idle-window.png")

# The sound toggle stands in the bottom-left corner: 28 x 292 of the 480 x 320 content
# area, which fills the 960 x 640 window at twice the size.
cx=$((X + WIDTH * 28 / 480))
cy=$((Y + HEIGHT * 292 / 320))
# (Not --sync: that waits for a motion, and Xvfb may start with the pointer there.)
xdotool mousemove "$cx" "$cy" || fail "cannot move the pointer"
sleep 0.3
xdotool click 1 || fail "cannot click"
sleep 1
shot after
changed=$(differing "$work/idle-window.png" "$work/after-window.png")

kill -0 "$game_pid" 2>/dev/null || fail "the game exited after the click"
sd_after=$(spread "$work/after-window.png")
above "$sd_after" "$blank_limit" || fail "the window went blank after the click (standard deviation $sd_after)"
[ "$changed" -gt 0 ] || fail "the click changed nothing on screen"
# The toggle saved the mute state at once.
grep -q '"isMute":true' "$progress" || fail "the click on the sound toggle did not mute: $(cat "$progress")"
# The keyboard: the first arrow shows the focus ring on START, Down moves it to the sound
# toggle (muted now), and Return taps it: the sound is on again, and saved.
xdotool key --window "$window" Down || fail "cannot press a key"
sleep 0.2
xdotool key --window "$window" Down
sleep 0.2
xdotool key --window "$window" Return
sleep 1
kill -0 "$game_pid" 2>/dev/null || fail "the game exited after the keys"
grep -q '"isMute":false' "$progress" || fail "Down, Down, Return on home did not unmute: $(cat "$progress")"
if [ "$idle" -gt 0 ]; then
    echo "window_click: note: the picture also moves by itself ($idle px in a second)"
fi
echo "window_click: ok (window ${WIDTH}x${HEIGHT}, spread $sd, $changed px changed after the click, $idle px without; the keys unmuted)"
