#!/usr/bin/env bash
# The review round: the chooser's practice bubble, the waves, the boxes and the summary (see review_round.py).
exec python3 "$(dirname "$0")/review_round.py" "$@"
