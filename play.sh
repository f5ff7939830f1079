#!/usr/bin/env bash
# Builds the game alone, not the tests or benchmarks (installing what it needs on first
# use), and starts it; arguments go to the game, e.g. ./play.sh --lang es-ES
#   ./play.sh --web [PORT]   builds the web page instead and serves it on 127.0.0.1
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [ "${1:-}" = --web ]; then
  site=$("$root/tools/web/build.sh")
  port=${2:-8000}
  echo "Serving the game at http://127.0.0.1:$port/ (Ctrl-C stops)" >&2
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
fi
"$root/tools/setup.sh" >&2
exec "$root/build/algebra-frothwell" "$@"
