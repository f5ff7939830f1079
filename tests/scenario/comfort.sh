#!/usr/bin/env bash
# The comfort and accessibility options (see comfort.py).
exec python3 "$(dirname "$0")/comfort.py" "$@"
