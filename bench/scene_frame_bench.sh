#!/usr/bin/env bash
# Headless cost of a frame of the game's own scenes: instructions and CPU time per
# frame, steadier than window figures on a busy machine. For each scene, a run that
# reaches it and quits is subtracted from one that then stays FRAMES frames more (60 a
# second of the app's clock), so start-up and loading drop out. Each pair runs RUNS times;
# the medians are printed. Instructions need perf (linux-perf); without it only CPU time.
#
#   bench/scene_frame_bench.sh [GAME_EXECUTABLE]   (default build/algebra-frothwell)
#   env: RUNS (5), FRAMES (600), SCREEN (960x640), GAME_ARGS (more arguments)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exe=${1:-$root/build/algebra-frothwell}
runs=${RUNS:-5}
frames=${FRAMES:-600}
screen=${SCREEN:-960x640}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Hardware counters may be missing (a virtual machine): then only CPU time is given.
have_perf=0
if perf stat -x, -e instructions:u -o "$work/perf.txt" true >/dev/null 2>&1 &&
   grep -q '^[0-9][0-9]*,' "$work/perf.txt"; then
  have_perf=1
fi

# name, the script lines that reach the scene, the scene's name in the dump, and the
# frames to stay (the splash lasts 2.5 s).
scenes=("splash|wait 20||120"
        "home|wait 3000|home|$frames"
        "category|wait 3000;tap start;wait 1500|category|$frames"
        "play|wait 3000;level add 1;wait 1500|game|$frames")

export FROTHWELL_DRAW_FRAMES=1  # headless runs draw every frame as a window would
one() {  # script: prints "instructions cpu_seconds"
  local ins=0
  if [ $have_perf = 1 ]; then
    # shellcheck disable=SC2086
    ins=$(perf stat -x, -e instructions:u -o "$work/perf.txt" \
            "$exe" --headless --seed 9 --screen "$screen" --documents "$work/docs" --script "$1" ${GAME_ARGS:-} \
            >/dev/null 2>&1 && awk -F, '/instructions/ { print $1 }' "$work/perf.txt")
  fi
  # shellcheck disable=SC2086
  /usr/bin/time -f '%U %S' -o "$work/time.txt" \
    "$exe" --headless --seed 9 --screen "$screen" --documents "$work/docs" --script "$1" ${GAME_ARGS:-} >/dev/null 2>&1
  echo "$ins $(awk '{ print $1 + $2 }' "$work/time.txt")"
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf '%-9s %16s %14s   (%s frames at %s, the splash 120; median of %s)\n' scene instr/frame cpu_us/frame \
  "$frames" "$screen" "$runs"
for entry in "${scenes[@]}"; do
  IFS='|' read -r name steps want n <<< "$entry"
  stay_ms=$(( n * 1000 / 60 ))
  tr ';' '\n' <<< "$steps" > "$work/reach.txt"
  if [ -n "$want" ]; then
    cp "$work/reach.txt" "$work/probe.txt"
    echo "dump $work/probe.json" >> "$work/probe.txt"
    # shellcheck disable=SC2086
    if ! "$exe" --headless --seed 9 --screen "$screen" --documents "$work/docs" --script "$work/probe.txt" \
         ${GAME_ARGS:-} >/dev/null 2>&1 || ! grep -q "\"scene\": *\"$want\"" "$work/probe.json"; then
      printf '%-9s %16s\n' "$name" "(not reachable yet)"
      continue
    fi
  fi
  { cat "$work/reach.txt"; echo quit; } > "$work/a.txt"
  { cat "$work/reach.txt"; echo "wait $stay_ms"; echo quit; } > "$work/b.txt"
  for _ in $(seq "$runs"); do
    read -r ia ta <<< "$(one "$work/a.txt")"
    read -r ib tb <<< "$(one "$work/b.txt")"
    echo "$(( (ib - ia) / n )) $(awk -v a="$ta" -v b="$tb" -v n="$n" 'BEGIN { printf "%.0f", (b - a) * 1e6 / n }')"
  done > "$work/pairs.txt"
  printf '%-9s %16s %14s\n' "$name" \
    "$([ $have_perf = 1 ] && cut -d' ' -f1 "$work/pairs.txt" | median || echo -)" \
    "$(cut -d' ' -f2 "$work/pairs.txt" | median)"
done
