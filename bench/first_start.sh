#!/usr/bin/env bash
# The time a newcomer waits: from `git clone` of the repository to the first frame of
# the game's window, through ./play.sh (configure, build the game, start it).
#
#   bench/first_start.sh [REPOSITORY]   (default this checkout; its committed state)
#
# The game runs in a real window (under an Xvfb of its own when there is no display)
# with a script that quits once the splash screen's first frame is drawn (the splash is
# built 10 ms after start-up), so the figure ends at that frame, exit included. JOBS=N
# caps the build's parallel jobs (default: the build tool's own choice, every core).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
repo=${1:-$root}
work=$(mktemp -d)
trap 'rm -rf "$work"; [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null; true' EXIT
printf 'wait 20\nquit\n' > "$work/splash.txt"

if [ -z "${DISPLAY:-}" ]; then
    exec 3> "$work/display"
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp > /dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
    export DISPLAY=":$(head -n 1 "$work/display")"
fi
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
[ -n "${JOBS:-}" ] && export CMAKE_BUILD_PARALLEL_LEVEL=$JOBS

t0=$(date +%s%N)
git clone -q "$repo" "$work/clone"
t1=$(date +%s%N)
"$work/clone/play.sh" --documents "$work/docs" --script "$work/splash.txt" > /dev/null
t2=$(date +%s%N)
ms() { echo $((($2 - $1) / 1000000)); }
echo "clone: $(ms "$t0" "$t1") ms; play.sh to the first frame: $(ms "$t1" "$t2") ms"
echo "git clone to the first frame: $(ms "$t0" "$t2") ms${JOBS:+ (at most $JOBS build jobs)}"
