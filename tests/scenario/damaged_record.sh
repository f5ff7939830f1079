#!/usr/bin/env bash
# Progress records that read as JSON but hold damaged values (see damaged_record.py).
exec python3 "$(dirname "$0")/damaged_record.py" "$@"
