#!/usr/bin/env bash
# The settings, statistics and credits screens (see side_screens.py).
exec python3 "$(dirname "$0")/side_screens.py" "$@"
