#!/usr/bin/env bash
# Builds everything (installing what it needs on first use) and runs the whole test
# suite; exits 0 only when every test passes.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$root/tools/setup.sh" --test
cd "$root"
ctest --test-dir build --output-on-failure -j "$(nproc)"
