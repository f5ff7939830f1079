#!/usr/bin/env bash
# Keyboard play: keys on the play screen, the popup and the choosers (see keyboard.py).
exec python3 "$(dirname "$0")/keyboard.py" "$@"
