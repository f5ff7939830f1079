#!/usr/bin/env bash
# Commands that cannot be carried out stop the run with status 2 and name the line; a
# screenshot comes out at the surface's pixel size.
set -euo pipefail
exe=${1:?usage: script_errors.sh GAME_EXECUTABLE}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf 'wait 10\ntap no_such_thing\n' > "$work/bad.txt"
set +e
"$exe" --headless --documents "$work/docs" --script "$work/bad.txt" > /dev/null 2> "$work/err.txt"
rc=$?
set -e
grep -qx "script line 2: no object named 'no_such_thing' is shown" "$work/err.txt" || { echo "script_errors: FAIL: $(cat "$work/err.txt")"; exit 1; }
[ $rc = 2 ] || { echo "script_errors: FAIL: exit status $rc"; exit 1; }
printf 'alert 1\n' > "$work/bad.txt"
if "$exe" --headless --documents "$work/docs" --script "$work/bad.txt" 2> "$work/err.txt"; then echo "script_errors: FAIL: alert without dialog"; exit 1; fi
grep -q "script line 1: no alert is open" "$work/err.txt"

printf 'wait 100\nscreenshot %s/shot.png\nquit\n' "$work" > "$work/shot.txt"
"$exe" --headless --screen 720x480 --documents "$work/docs" --script "$work/shot.txt" > /dev/null
size=$(identify -format '%wx%h' "$work/shot.png")
[ "$size" = 720x480 ] || { echo "script_errors: FAIL: screenshot is $size"; exit 1; }
echo "script_errors: ok"
