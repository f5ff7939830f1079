#!/usr/bin/env bash
# The category and level choosers and the way to a level (see choosers.py).
exec python3 "$(dirname "$0")/choosers.py" "$@"
