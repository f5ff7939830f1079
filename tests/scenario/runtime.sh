#!/usr/bin/env bash
# The runtime under the driver: suspension, the script's sleep, the bounded logs
# (see runtime.py).
exec python3 "$(dirname "$0")/runtime.py" "$@"
