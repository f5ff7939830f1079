#!/usr/bin/env bash
# The answer history, the progress report, its export and --players-report (see report.py).
exec python3 "$(dirname "$0")/report.py" "$@"
