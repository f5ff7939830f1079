#!/usr/bin/env bash
# Keeps the layers' dependencies pointing down: a file may include headers of its own
# layer and of the layers below it, never of one above. SDL is included only under
# backends/sdl.
set -u
src=${1:-$(dirname "$0")/../src}
cd "$src" || exit 2
allowed() {  # layer -> layers it may include
  case "$1" in
    core) echo "core" ;;
    editions) echo "core editions" ;;
    engine) echo "core engine" ;;
    backends/sdl) echo "core engine backends/sdl" ;;
    backends/headless) echo "core engine backends/sdl backends/headless" ;;
    backends/web) echo "core engine backends/web" ;;
    game) echo "core engine editions game" ;;
    app) echo "core engine editions game backends/sdl backends/headless backends/web app" ;;
  esac
}
fail=0
while IFS= read -r f; do
  case "$f" in
    backends/*) layer=$(echo "$f" | cut -d/ -f1-2) ;;
    *) layer=${f%%/*} ;;
  esac
  ok=$(allowed "$layer")
  while IFS= read -r inc; do
    case "$inc" in
      backends/*) target=$(echo "$inc" | cut -d/ -f1-2) ;;
      *) target=${inc%%/*} ;;
    esac
    [ -d "$target" ] || continue
    case " $ok " in *" $target "*) ;; *) echo "$f includes $inc ($layer may not use $target)"; fail=1 ;; esac
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$f")
  if [ "$layer" != backends/sdl ] && grep -Eq '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]SDL' "$f"; then
    echo "$f includes SDL outside backends/sdl"; fail=1
  fi
done < <(find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||')
[ $fail = 0 ] && echo "layers: ok"
exit $fail
