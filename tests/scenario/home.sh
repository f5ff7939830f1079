#!/usr/bin/env bash
# The home screen and the menu bubbles (see home.py).
exec python3 "$(dirname "$0")/home.py" "$@"
