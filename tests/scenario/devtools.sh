#!/usr/bin/env bash
# The developer tools of the desktop simulator (see devtools.py).
exec python3 "$(dirname "$0")/devtools.py" "$@"
