#!/usr/bin/env bash
# Builds everything (installing what it needs on first use) and runs the whole test
# suite; exits 0 only when every test passes.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$root/tools/setup.sh" --test
cd "$root"
# A browser test mostly waits on its browser (on two cores one keeps about a quarter of
# them busy), so even a machine of two cores runs two side by side: at least 4 slots, of
# which each browser test takes 2 or 3 (its PROCESSORS).
jobs=$(nproc)
[ "$jobs" -ge 4 ] || jobs=4
ctest --test-dir build --output-on-failure -j "$jobs"
