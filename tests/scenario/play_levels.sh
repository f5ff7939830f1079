#!/usr/bin/env bash
# Whole levels played on the play screen (see play_levels.py).
exec python3 "$(dirname "$0")/play_levels.py" "$@"
