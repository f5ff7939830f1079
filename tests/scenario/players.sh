#!/usr/bin/env bash
# Players on one device: the chooser, a record of each player's own, the index (see players.py).
exec python3 "$(dirname "$0")/players.py" "$@"
