#!/usr/bin/env bash
# Partly redrawn frames against full redraws (see redraw.py).
exec python3 "$(dirname "$0")/redraw.py" "$@"
