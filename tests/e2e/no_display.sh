#!/usr/bin/env bash
# Started where there is no display (no DISPLAY, no WAYLAND_DISPLAY, as over ssh), the
# game says in one line that no window could be opened and how to run it, and exits with
# status 1 at once rather than running unseen; a video driver the user names in
# SDL_VIDEODRIVER is still used, and --headless needs no display at all.
#
#   tests/e2e/no_display.sh path/to/algebra-frothwell
set -uo pipefail

exe=${1:?usage: no_display.sh GAME_EXECUTABLE}
[ -x "$exe" ] || { echo "no_display: $exe is not an executable"; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/no_display.XXXXXX")
trap 'rm -rf "$work"' EXIT
printf 'wait 100\nquit\n' >"$work/quit.txt"
failed=0
fail() { echo "no_display: FAIL: $*"; failed=1; }

# XDG_RUNTIME_DIR as a login session has it (without one the Wayland library says so).
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$work" \
    timeout 10 "$exe" --documents "$work/docs" >"$work/out" 2>"$work/err"
rc=$?
lines=$(cat "$work/out" "$work/err" | wc -l)
[ "$rc" = 1 ] || fail "exit status $rc without a display, want 1"
[ "$lines" = 1 ] || fail "$lines lines of output, want one: $(cat "$work/out" "$work/err")"
grep -q 'no window could be opened' "$work/err" && grep -q -- '--headless' "$work/err" ||
    fail "the line says neither that no window opened nor how to run it: $(cat "$work/err")"

env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    timeout 10 "$exe" --documents "$work/docs" --script "$work/quit.txt" >"$work/out" 2>"$work/err"
rc=$?
[ "$rc" = 0 ] || fail "SDL_VIDEODRIVER=dummy chosen by the user: exit status $rc, want 0: $(tail -3 "$work/err")"

env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
    timeout 10 "$exe" --headless --documents "$work/docs" --script "$work/quit.txt" >"$work/out" 2>"$work/err"
rc=$?
[ "$rc" = 0 ] || fail "--headless: exit status $rc, want 0: $(tail -3 "$work/err")"

[ "$failed" = 0 ] && echo "no_display: ok"
exit "$failed"
