#!/usr/bin/env bash
# The runtime under the driver: suspension, the script's sleep, the bounded console
# (see runtime.py).
exec python3 "$(dirname "$0")/runtime.py" "$@"
