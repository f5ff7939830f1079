#!/usr/bin/env bash
# The demo mode (see demo.py).
exec python3 "$(dirname "$0")/demo.py" "$@"
