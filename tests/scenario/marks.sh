#!/usr/bin/env bash
# The progress marks of the choosers and the Settings mark (see marks.py).
exec python3 "$(dirname "$0")/marks.py" "$@"
