#!/usr/bin/env bash
# Builds the game alone, not the tests or benchmarks (installing what it needs on first
# use), and starts it; arguments go to the game, e.g. ./play.sh --lang es-ES
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$root/tools/setup.sh" >&2
exec "$root/build/algebra-frothwell" "$@"
