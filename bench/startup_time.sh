#!/usr/bin/env bash
# Whole-process start-up figures: the time from launch to the splash screen's first
# frame, headless and in a real window (under Xvfb), and the peak memory of a run that
# reaches the home screen.
#
#   bench/startup_time.sh [GAME_EXECUTABLE]   (default build/algebra-frothwell)
#
# The splash is built 10 ms after start-up, so a script that waits 20 ms of the app's
# clock has drawn the splash screen's first frame when it quits; the
# figures are the median wall time of such runs, exit included.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exe=${1:-$root/build/algebra-frothwell}
runs=${RUNS:-15}
work=$(mktemp -d)
trap 'rm -rf "$work"; [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null; true' EXIT

printf 'wait 20\nquit\n' > "$work/splash.txt"
printf 'wait 3500\nquit\n' > "$work/home.txt"

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
timed() {  # prints the wall time in ms of the command
    local t0 t1
    t0=$(date +%s%N)
    "$@" > /dev/null 2>&1
    t1=$(date +%s%N)
    echo $(((t1 - t0) / 1000000))
}

m=$(for _ in $(seq "$runs"); do timed "$exe" --headless --documents "$work/docs" --script "$work/splash.txt"; done | median)
echo "headless: launch to first splash frame: $m ms (median of $runs)"

peak() { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n 1; }
printf 'headless: peak memory on the home screen: %s KiB\n' \
    "$(peak "$exe" --headless --documents "$work/docs" --script "$work/home.txt")"

if command -v Xvfb > /dev/null; then
    # A display of our own: the server writes the number it took.
    exec 3> "$work/display"
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp > /dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
    export DISPLAY=":$(head -n 1 "$work/display")" SDL_AUDIODRIVER=dummy
    m=$(for _ in $(seq "$runs"); do timed "$exe" --documents "$work/docs" --script "$work/splash.txt"; done | median)
    echo "window: launch to first splash frame: $m ms (median of $runs)"
    printf 'window: peak memory on the home screen: %s KiB\n' \
        "$(peak "$exe" --documents "$work/docs" --script "$work/home.txt")"
fi
