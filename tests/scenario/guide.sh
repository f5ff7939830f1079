#!/usr/bin/env bash
# The first level's guide and the feedback on a wrong answer (see guide.py).
exec python3 "$(dirname "$0")/guide.py" "$@"
