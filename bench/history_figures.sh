#!/usr/bin/env bash
# The answer history's whole-process figures: launch to the splash's first frame with
# eight players of 20,000 history lines each against an empty documents folder, and the
# peak memory of a run that plays a wave and saves (the save appends to a full history)
# against the same run with no history.
#
#   bench/history_figures.sh [GAME_EXECUTABLE]   (default build/algebra-frothwell)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exe=${1:-$root/build/algebra-frothwell}
runs=${RUNS:-15}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf 'wait 20\nquit\n' > "$work/splash.txt"
# A wave's bubbles escape (answers noted), then the pause popup saves the level.
printf 'wait 3000\nlevel add 1\nwait 16000\ntap pause\nwait 600\nquit\n' > "$work/play.txt"

python3 - "$work/full" <<'PY'
import json, os, sys
docs = sys.argv[1]
for pid in range(1, 9):
    folder = docs if pid == 1 else os.path.join(docs, "players", str(pid))
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "answers.jsonl"), "w") as f:
        for n in range(1, 20001):
            f.write(json.dumps({"n": n, "time": 1767225600000 - (20001 - n) * 4000, "category": "add", "level": 1 + n % 10,
                                "shown": f"x + {n % 17} = {n % 17 + 5}", "chosen": "5", "right": "5",
                                "result": "right" if n % 4 else "wrong", "ms": 2500}) + "\n")
with open(os.path.join(docs, "players.json"), "w") as f:
    json.dump([{"id": i, "name": f"P{i}", "avatar": "fox", "created": 0} for i in range(1, 9)], f)
PY
mkdir -p "$work/empty"

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
timed() {
    local t0 t1
    t0=$(date +%s%N)
    "$@" > /dev/null 2>&1
    t1=$(date +%s%N)
    echo $(((t1 - t0) / 1000000))
}
for docs in empty full; do
    m=$(for _ in $(seq "$runs"); do timed "$exe" --headless --documents "$work/$docs" --script "$work/splash.txt"; done | median)
    echo "launch to first splash frame, $docs documents folder: $m ms (median of $runs)"
done
peak() { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n 1; }
for docs in empty full; do
    cp -r "$work/$docs" "$work/$docs-play"
    echo "peak RSS playing a wave and saving, $docs history: $(peak "$exe" --headless --seed 3 --documents "$work/$docs-play" --script "$work/play.txt") KiB"
done
