#!/bin/bash
# Checks the shipped resources against tools/assets/manifest.txt: every image
# exists with the listed pixel size, every sound decodes and is not empty,
# the fonts and the category list are there.
# The game executable ($1) is not needed for this check.
set -u
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
RES="$ROOT/res"
MANIFEST="$ROOT/tools/assets/manifest.txt"
PY=/usr/bin/python3
[ -x "$PY" ] || PY=python3

bad=0
fail() { echo "assets: $*"; bad=1; }

[ -f "$MANIFEST" ] || { echo "assets: no manifest at $MANIFEST"; exit 1; }

# Pixel sizes straight from the PNG header (IHDR), no image library needed.
png_sizes="$("$PY" - "$RES" "$MANIFEST" <<'EOF'
import struct, sys, os
res, manifest = sys.argv[1], sys.argv[2]
for line in open(manifest, encoding="utf-8"):
    parts = line.split()
    if len(parts) != 2 or parts[1] == "sound":
        continue
    p = os.path.join(res, parts[0])
    try:
        with open(p, "rb") as f:
            head = f.read(24)
        if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
            print(parts[0], "notpng")
        else:
            w, h = struct.unpack(">II", head[16:24])
            print(parts[0], "%dx%d" % (w, h))
    except OSError:
        print(parts[0], "missing")
EOF
)"

count=0
while read -r path kind; do
  [ -z "$path" ] && continue
  case "$path" in \#*) continue ;; esac
  count=$((count + 1))
  file="$RES/$path"
  if [ "$kind" = sound ]; then
    if [ ! -s "$file" ]; then
      fail "$path: missing or empty"
      continue
    fi
    if command -v soxi >/dev/null 2>&1; then
      samples="$(soxi -s "$file" 2>/dev/null)"
      if [ -z "$samples" ] || [ "$samples" -le 0 ] 2>/dev/null; then
        fail "$path: does not decode"
      elif ! sox "$file" -n stat >/dev/null 2>&1; then
        fail "$path: decoding fails"
      fi
    else
      # without sox, at least make sure the container looks right
      magic="$(head -c 4 "$file" | od -An -tx1 | tr -d ' \n')"
      case "$path:$magic" in
        *.ogg:4f676753) ;;                 # OggS
        *.mp3:494433*|*.mp3:fff*) ;;       # ID3 tag or MPEG frame sync
        *) fail "$path: not an Ogg/MP3 stream" ;;
      esac
    fi
  else
    got="$(printf '%s\n' "$png_sizes" | awk -v p="$path" '$1 == p { print $2 }')"
    case "$got" in
      "$kind") ;;
      missing|"") fail "$path: missing" ;;
      notpng) fail "$path: not a PNG" ;;
      *) fail "$path: is $got, expected $kind" ;;
    esac
  fi
done < "$MANIFEST"
[ "$count" -gt 0 ] || fail "manifest lists nothing"

for f in marker.ttf fallback.ttf cjk.ttc README.md; do
  [ -s "$RES/fonts/$f" ] || fail "fonts/$f missing"
done

# The category list must parse and hold the six operations in order.
if ! "$PY" - "$RES/res_algebra/Categories_algebra.xml" <<'EOF'
import sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
ids = [c.get("id") for c in root.findall("category")]
assert root.tag == "categories", root.tag
assert ids == ["add", "sub", "mul", "div", "expo", "root"], ids
for c in root.findall("category"):
    items = c.findall("item")
    assert items and all(i.get("mainLanguage") and i.get("translatedLanguage") for i in items), c.get("id")
EOF
then
  fail "res_algebra/Categories_algebra.xml is not a valid category list"
fi

if [ "$bad" -ne 0 ]; then
  exit 1
fi
echo "assets: $count manifest entries ok"
exit 0
