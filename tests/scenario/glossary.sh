#!/usr/bin/env bash
# The glossary and its missed-equation marks (see glossary.py).
exec python3 "$(dirname "$0")/glossary.py" "$@"
