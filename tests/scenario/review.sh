#!/usr/bin/env bash
# The review list of missed equations and the chooser's practice bubble (see review.py).
exec python3 "$(dirname "$0")/review.py" "$@"
