#!/usr/bin/env bash
# Builds the libFuzzer targets (the "fuzz" preset, clang) and runs each for a bounded
# time on a copy of its seed corpus plus the generated deep-nesting seeds. A crash stops
# that target, leaves its input as build-fuzz/artifacts/<target>-crash-* and makes the
# script fail; keep such an input under corpus/<target>/ once mended.
#   tests/fuzz/run.sh [SECONDS]      (default 60 per target)
set -euo pipefail
seconds=${1:-60}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
targets=(category_list progress json decimal utf8 http)
cd "$root"
if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ is not installed; run tools/setup.sh --test (as root) first" >&2
  exit 1
fi
[ -f build-fuzz/build.ninja ] || cmake --preset fuzz >/dev/null
cmake --build build-fuzz --target "${targets[@]/#/fuzz_}"
work=$(mktemp -d /tmp/frothwell-fuzz-corpus-XXXXXX)
trap 'rm -rf "$work"' EXIT
"$here/make_seeds.sh" "$work"
mkdir -p build-fuzz/artifacts
failed=()
for t in "${targets[@]}"; do
  mkdir -p "$work/$t"
  cp "$here/corpus/$t/"* "$work/$t/"
  echo "fuzz: $t for ${seconds} s"
  # The loaders write console lines, which the game keeps in memory; to libFuzzer each
  # looks like a leak and triggers a full leak scan per input, so those two targets run
  # without the leak check (their allocations are checked by ASan all the same).
  leaks=1
  case $t in category_list | progress) leaks=0 ;; esac
  # -max_len well past the deep seeds (the default would cut them to 4 KB).
  if ! "build-fuzz/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -max_len=262144 -timeout=20 \
       -rss_limit_mb=4096 -detect_leaks=$leaks -print_final_stats=1 -artifact_prefix="build-fuzz/artifacts/$t-" \
       "$work/$t" 2> "build-fuzz/artifacts/$t.log"; then
    failed+=("$t")
    tail -40 "build-fuzz/artifacts/$t.log" >&2
  else
    grep -E '^stat::number_of_executed_units|^Done' "build-fuzz/artifacts/$t.log" | tr '\n' ' '; echo
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failed: ${failed[*]} (inputs in build-fuzz/artifacts/)" >&2
  exit 1
fi
echo "fuzz: all ${#targets[@]} targets ran ${seconds} s without a finding"
