#!/usr/bin/env bash
# The language choice of the settings screen (see language_choice.py).
exec python3 "$(dirname "$0")/language_choice.py" "$@"
