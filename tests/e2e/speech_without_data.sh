#!/usr/bin/env bash
# Read aloud with the synthesiser's data missing (see speech_without_data.py).
exec python3 "$(dirname "$0")/speech_without_data.py" "$1"
