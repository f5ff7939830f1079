#!/usr/bin/env bash
# A real window made larger than 3:2 after start (see resized_window.py).
exec python3 "$(dirname "$0")/resized_window.py" "$@"
