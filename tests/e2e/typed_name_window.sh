#!/usr/bin/env bash
# A name typed on the keyboard into the player chooser's field in a real window (see typed_name_window.py).
exec python3 "$(dirname "$0")/typed_name_window.py" "$@"
