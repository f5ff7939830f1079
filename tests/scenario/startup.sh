#!/usr/bin/env bash
# Start-up, splash, hand-over, back key and lifecycle (see startup.py).
exec python3 "$(dirname "$0")/startup.py" "$@"
