#!/usr/bin/env bash
# Lives, escapes, wrong and mended answers, pause and replay (see play_lives.py).
exec python3 "$(dirname "$0")/play_lives.py" "$@"
