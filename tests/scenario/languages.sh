#!/usr/bin/env bash
# Every language of the game: the device language picks it, and every text fits (see languages.py).
exec python3 "$(dirname "$0")/languages.py" "$@"
