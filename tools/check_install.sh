#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks the desktop entry, the AppStream
# metainfo, the icons and the manual page, moves the prefix elsewhere and runs the installed
# game headless from another working folder, with the source tree's res/ hidden behind an
# empty folder (a private mount namespace), so only the installed resources can be used.
# Then makes the .deb and checks that its Depends came from the linked libraries.
#   tools/check_install.sh [BUILD_DIR]     (default build/)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
id=org.frothwell.AlgebraFrothwell
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "check_install: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null
p="$work/prefix"
[ -x "$p/bin/algebra-frothwell" ] || fail "no executable in bin/"
[ -d "$p/share/algebra-frothwell/res_algebra" ] || fail "no resources in share/algebra-frothwell/"
desktop-file-validate "$p/share/applications/$id.desktop" | { grep -v '^.*: hint: ' || true; }
appstreamcli validate --no-net --no-color "$p/share/metainfo/$id.metainfo.xml" >/dev/null \
  || fail "metainfo does not validate"
for z in 48 64 128 256 512; do
  f="$p/share/icons/hicolor/${z}x${z}/apps/$id.png"
  [ "$(identify -format '%wx%h' "$f" 2>/dev/null)" = "${z}x${z}" ] || fail "icon $f is not ${z}x${z}"
done
man -l "$p/share/man/man6/algebra-frothwell.6" 2>/dev/null | grep -q -- '--resources' \
  || fail "manual page lacks the options"

# A moved prefix still finds its resources (they are found relative to the executable).
mv "$p" "$work/moved"
mkdir -p "$work/elsewhere" "$work/empty"
cat > "$work/elsewhere/run.txt" <<SCRIPT
wait 3000
dump $work/dump.json
quit
SCRIPT
cd "$work/elsewhere"
unshare --mount sh -c "mount --bind '$work/empty' '$root/res' &&
  exec '$work/moved/bin/algebra-frothwell' --headless --script run.txt --seed 9 --documents '$work/docs'" \
  >"$work/out.txt" 2>&1 || { cat "$work/out.txt" >&2; fail "the installed game failed"; }
python3 - "$work/dump.json" "$work/moved/share/algebra-frothwell" <<'PY' || fail "the installed game did not reach home from its own resources"
import json, sys
d = json.load(open(sys.argv[1]))
assert d["scene"] == "home", d["scene"]
bad = [l for l in d["console"] if "WARNING" in l or "missing" in l.lower()]
assert not bad, bad
assert any(o.get("file") for o in d["objects"]), "no image shown"
PY

# The Debian package, with Depends worked out from the linked libraries.
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls -t "$build"/algebra-frothwell_*.deb | head -1)
depends=$(dpkg-deb -f "$deb" Depends)
listing=$(dpkg-deb -c "$deb")
grep -q libsdl2-2.0-0 <<< "$depends" || fail "$deb has no Depends on SDL2"
grep -q "usr/share/applications/$id.desktop" <<< "$listing" || fail "$deb lacks the desktop entry"
echo "check_install: ok ($(basename "$deb"))"
