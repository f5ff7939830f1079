#!/usr/bin/env bash
# A script on standard input in a real window (see script_stdin_window.py).
exec python3 "$(dirname "$0")/script_stdin_window.py" "$@"
