#!/usr/bin/env bash
# CPU time the game takes in a real window (under Xvfb) while it runs on the home screen,
# while its window is unmapped (the app is suspended: no frame is drawn and the loop
# sleeps on the window's events), and once the window is back.
#
#   bench/suspended_cpu.sh [GAME_EXECUTABLE]   (default build/algebra-frothwell; SECONDS_EACH=N)
#
# Needs Xvfb and xdotool.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exe=${1:-$root/build/algebra-frothwell}
each=${SECONDS_EACH:-3}
for tool in Xvfb xdotool; do command -v "$tool" > /dev/null || { echo "suspended_cpu: needs $tool"; exit 1; }; done
work=$(mktemp -d)
xvfb="" game=""
trap 'for p in $game $xvfb; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT

exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp > /dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$work/display")" SDL_AUDIODRIVER=dummy
"$exe" --documents "$work/docs" > "$work/game.log" 2>&1 &
game=$!
sleep 4  # past the splash, on the home screen

hz=$(getconf CLK_TCK)
cpu() { awk '{ print $14 + $15 }' "/proc/$game/stat"; }
measure() {  # label: CPU ms over the next $each seconds
    local a b
    a=$(cpu); sleep "$each"; b=$(cpu)
    echo "$1: $(((b - a) * 1000 / hz)) ms of CPU in $each s"
}
win=$(xdotool search --name "Algebra Frothwell" | head -n 1)
measure "running"
xdotool windowunmap "$win"; sleep 0.5
measure "suspended (window unmapped)"
xdotool windowmap "$win"; sleep 0.5
measure "resumed"
