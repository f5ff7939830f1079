# Shared by the end-to-end checks: a virtual X display of their own, with no window
# manager. Source it, then call start_xvfb WORK_DIR; it sets DISPLAY (and xvfb_pid, for
# stop) or returns 1 with Xvfb's last lines in WORK_DIR/xvfb.log.

xvfb_pid=""

# For a check that names itself in $check and keeps its files in $work: prints the
# failure with the game's last lines of output ($work/game.log), has the files kept
# (keep=1, for the check's cleanup) and exits with status 1.
fail() {
    echo "$check: FAIL: $*"
    if [ -s "$work/game.log" ]; then
        echo "---- game output (last 30 lines) ----"
        tail -n 30 "$work/game.log"
    fi
    keep=1
    exit 1
}

stop() {  # pid: TERM, then KILL if it lingers
    local pid=$1
    [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || return 0
    kill "$pid" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}

# Starts at a random display number and takes the first free one.
start_xvfb() {
    local work=$1 display="" base n
    base=$((99 + RANDOM % 400))
    for n in $(seq "$base" $((base + 50))); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
        xvfb_pid=$!
        for _ in $(seq 50); do
            kill -0 "$xvfb_pid" 2>/dev/null || break
            if DISPLAY=":$n" xdotool getdisplaygeometry >/dev/null 2>&1; then display=":$n"; break; fi
            sleep 0.1
        done
        [ -n "$display" ] && break
        stop "$xvfb_pid"   # lost the race for that number, or it failed: try the next
        xvfb_pid=""
    done
    [ -n "$display" ] || return 1
    export DISPLAY=$display
    unset WAYLAND_DISPLAY
}

# Waits up to 30 s for the visible window named TITLE (as xdotool search --sync would),
# giving up early when the process PID ends; sets window to its id, or returns 1.
await_window() {
    local pid=$1 title=$2
    window=""
    for _ in $(seq 150); do
        kill -0 "$pid" 2>/dev/null || return 1
        window=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1)
        [ -n "$window" ] && return 0
        sleep 0.2
    done
    return 1
}
