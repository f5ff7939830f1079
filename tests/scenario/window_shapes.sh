#!/usr/bin/env bash
# Every control tappable where it is drawn, on four window shapes (see window_shapes.py).
exec python3 "$(dirname "$0")/window_shapes.py" "$@"
