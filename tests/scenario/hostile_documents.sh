#!/usr/bin/env bash
# Hostile documents folders through the real game (see hostile_documents.py).
exec python3 "$(dirname "$0")/hostile_documents.py" "$@"
