#!/usr/bin/env bash
# The how-to-play page and the way to it from home (see help.py).
exec python3 "$(dirname "$0")/help.py" "$@"
