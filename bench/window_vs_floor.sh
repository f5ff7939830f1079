#!/usr/bin/env bash
# The game against the bare-SDL2 floor in a real window under Xvfb, software renderer:
# start-up, idle CPU, RSS, peak RSS and frames a second, measured from outside by
# measure_window.sh. Each scene of the game (home, the category screen and a wave of the
# play screen, each with a fixed --seed) and the floor run interleaved,
# RUNS times each, at 960x640 and 1920x1080, and each figure is printed with its ratio to
# the floor's median at the same size.
#
#   bench/window_vs_floor.sh [GAME_EXECUTABLE]   (default build/algebra-frothwell)
#   env: RUNS (3), SIZES ("960x640 1920x1080"), WINDOW (measurement seconds, 10),
#        TOOLS (the folder of measure_window.sh and sdl2_floor.c, ../shared/tools),
#        GAME_ARGS (more arguments for the game, e.g. --resources DIR)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exe=${1:-$root/build/algebra-frothwell}
tools=${TOOLS:-$root/../../shared/tools}
[ -f "$tools/measure_window.sh" ] || tools=$root/../shared/tools
runs=${RUNS:-3}
sizes=${SIZES:-960x640 1920x1080}
window=${WINDOW:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cc -O2 -o "$work/sdl2_floor" "$tools/sdl2_floor.c" $(sdl2-config --cflags --libs) -lm

# The scenes: a name and a script that reaches the scene and stays there (empty: home,
# which the game reaches by itself). A scene whose script cannot be carried out headless
# is left out with a line saying so.
declare -A script scene_name
scene_name[category]=category
scene_name[play]=game
script[home]=""
printf 'wait 3000\ntap start\nwait 1500\nwait 3600000\n' > "$work/category.txt"
script[category]=$work/category.txt
# The play screen: level 1 of addition started as the choosers would, measured from its
# first wave on.
printf 'wait 3000\nlevel add 1\nwait 1500\nwait 3600000\n' > "$work/play.txt"
script[play]=$work/play.txt
scenes=(home)
for s in category play; do
  head -n -1 "${script[$s]}" > "$work/probe.txt"
  echo "dump $work/probe.json" >> "$work/probe.txt"
  # shellcheck disable=SC2086
  if "$exe" --headless --seed 9 --documents "$work/docs" --script "$work/probe.txt" ${GAME_ARGS:-} \
       >/dev/null 2>&1 && grep -q "\"scene\": *\"${scene_name[$s]}\"" "$work/probe.json"; then
    scenes+=("$s")
  else
    echo "# $s: left out (its script cannot be carried out yet)"
  fi
done

figures=(startup_ms idle_cpu_pct rss_kb hwm_kb fps)
measure() {  # name size command...: appends "name size figure value" lines
  local name=$1 size=$2; shift 2
  local w=${size%x*} h=${size#*x}
  # Both draw with SDL's software renderer straight into the window surface.
  FLOOR_W=$w FLOOR_H=$h SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 FROTHWELL_RENDERER=software \
    bash "$tools/measure_window.sh" --window "$window" --fps 5 --screen "$((w + 64))x$((h + 64))x24" \
    -- "$@" > "$work/out.txt" 2>/dev/null || true
  for f in "${figures[@]}"; do
    printf '%s %s %s %s\n' "$name" "$size" "$f" "$(sed -n "s/^$f=//p" "$work/out.txt")" >> "$work/all.txt"
  done
}

for size in $sizes; do
  for _ in $(seq "$runs"); do
    measure floor "$size" "$work/sdl2_floor"
    for s in "${scenes[@]}"; do
      args=(--seed 9 --screen "$size" --documents "$work/docs-$s")
      [ -n "${script[$s]}" ] && args+=(--script "${script[$s]}")
      # shellcheck disable=SC2086
      measure "$s" "$size" "$exe" "${args[@]}" ${GAME_ARGS:-}
    done
  done
done

# Medians, and each scene's ratio to the floor's at the same size.
printf '%-9s %-10s %-13s %10s %10s %s\n' scene size figure median ratio runs
awk '
  { key = $1 " " $2 " " $3; n[key]++; v[key, n[key]] = $4; keys[key] = 1; name[$1] = 1; size[$2] = 1; fig[$3] = 1 }
  function median(key,   i, j, t, m, a) {
    m = n[key]; for (i = 1; i <= m; i++) a[i] = v[key, i] + 0
    for (i = 1; i <= m; i++) for (j = i + 1; j <= m; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    return m % 2 ? a[(m + 1) / 2] : (a[m / 2] + a[m / 2 + 1]) / 2
  }
  END {
    for (s in size) for (nm in name) for (f in fig) {
      key = nm " " s " " f; if (!(key in keys)) continue
      fl = s " " f; med = median(key); base = median("floor " fl)
      runs = ""; for (i = 1; i <= n[key]; i++) runs = runs (i > 1 ? "," : "") v[key, i]
      printf "%-9s %-10s %-13s %10.1f %10s %s\n", nm, s, f, med, (nm == "floor" || base == 0) ? "-" : sprintf("%.2f", med / base), runs
    }
  }' "$work/all.txt" | sort -k2,2 -k1,1 -k3,3
