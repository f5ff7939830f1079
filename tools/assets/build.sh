#!/bin/bash
# Regenerates everything in res/ (images, sounds, fonts, category data) from
# the sources in tools/assets/.  Run from anywhere:  bash tools/assets/build.sh
#
# Options: --images / --sounds / --fonts / --data / --icons to build only those parts
# (--icons writes the desktop icons in packaging/icons/ and the web page's in
# packaging/icons/web/, outside res/).
set -euo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
RES="$ROOT/res"
PY=/usr/bin/python3          # Debian's python3, which has python3-fonttools

COMFORTAA=/usr/share/fonts/truetype/comfortaa
DEJAVU=/usr/share/fonts/truetype/dejavu
WQY=/usr/share/fonts/truetype/wqy

# --- tools ------------------------------------------------------------------
APT_LINE="apt-get install -y espeak-ng librsvg2-bin imagemagick sox libsox-fmt-all vorbis-tools lame python3 python3-fonttools fonts-comfortaa fonts-dejavu-core fonts-wqy-microhei"
missing=()
for tool in rsvg-convert convert identify sox soxi oggenc lame; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
[ -x "$PY" ] && "$PY" -c 'import fontTools' 2>/dev/null || missing+=("python3-fonttools")
for f in "$COMFORTAA/Comfortaa-Regular.ttf" "$COMFORTAA/Comfortaa-Bold.ttf" \
         "$DEJAVU/DejaVuSans-Bold.ttf" "$WQY/wqy-microhei.ttc"; do
  [ -f "$f" ] || missing+=("$f")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "build.sh: missing: ${missing[*]}" >&2
  echo "install with:  $APT_LINE" >&2
  exit 1
fi

parts=("$@")
[ ${#parts[@]} -eq 0 ] && parts=(--fonts --images --sounds --data --icons)
want() { local p; for p in "${parts[@]}"; do [ "$p" = "$1" ] && return 0; done; return 1; }

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

# Only our bundled fonts are visible to anything that renders text.
mkdir -p "$WORK/fc-cache"
cat > "$WORK/fonts.conf" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>$RES/fonts</dir>
  <cachedir>$WORK/fc-cache</cachedir>
</fontconfig>
EOF
export FONTCONFIG_FILE="$WORK/fonts.conf"
export SOURCE_DATE_EPOCH=0

# --- fonts --------------------------------------------------------------------
if want --fonts; then
  echo "fonts"
  F="$RES/fonts"
  mkdir -p "$F"
  cp "$COMFORTAA/Comfortaa-Regular.ttf" "$F/marker.ttf"
  cp "$COMFORTAA/Comfortaa-Bold.ttf" "$F/marker-bold.ttf"
  cp "$DEJAVU/DejaVuSans-Bold.ttf" "$F/fallback.ttf"
  cp "$WQY/wqy-microhei.ttc" "$F/cjk.ttc"
  cp /usr/share/doc/fonts-comfortaa/copyright "$F/marker-COPYRIGHT.txt"
  gzip -dc /usr/share/doc/fonts-comfortaa/OFL.txt.gz > "$F/marker-OFL.txt"
  cp /usr/share/doc/fonts-dejavu-core/copyright "$F/fallback-COPYRIGHT.txt"
  cp /usr/share/doc/fonts-wqy-microhei/copyright "$F/cjk-COPYRIGHT.txt"
  cp "$HERE/fonts/README.md" "$F/README.md"
fi

# --- images -------------------------------------------------------------------
if want --images; then
  echo "images"
  mkdir -p "$WORK/svg"
  "$PY" "$HERE/art/make_images.py" "$WORK/svg" "$RES/fonts"
  while read -r svg res w h scales; do
    out="$RES/$res"
    mkdir -p "$(dirname "$out")"
    for z in ${scales//,/ }; do
      if [ "$z" = 1 ]; then
        dst="$out"
      else
        stem="${out%.png}"
        dst="${stem%@2x}@2x.png"
      fi
      rsvg-convert -w $((w * z)) -h $((h * z)) "$WORK/svg/$svg" -o "$WORK/r.png"
      # always 8-bit RGBA; no ancillary chunks (no dates); squeezed
      convert "$WORK/r.png" -strip -define png:exclude-chunks=date,time \
        -define png:compression-level=9 "PNG32:$dst"
    done
  done < "$WORK/svg/list.txt"
fi

# --- desktop and web icons ---------------------------------------------------------
# icon_png SVG SIZE OUT: the picture at SIZE x SIZE, without time stamps.
icon_png() {
  rsvg-convert -w "$2" -h "$2" "$1" -o "$WORK/r.png"
  convert "$WORK/r.png" -strip -define png:exclude-chunks=date,time \
    -define png:compression-level=9 "PNG32:$3"
}
if want --icons; then
  echo "icons"
  mkdir -p "$ROOT/packaging/icons/web"
  "$PY" "$HERE/art/make_icon.py" "$WORK/icon.svg" "$RES/fonts"
  "$PY" "$HERE/art/make_icon.py" "$WORK/full.svg" "$RES/fonts" --full-bleed
  for z in 48 64 128 256 512; do
    icon_png "$WORK/icon.svg" "$z" "$ROOT/packaging/icons/${z}x${z}.png"
  done
  # The web app's: the tile as it is, and full bleed where the home screen cuts the shape.
  for z in 192 512; do
    icon_png "$WORK/icon.svg" "$z" "$ROOT/packaging/icons/web/icon-$z.png"
  done
  icon_png "$WORK/full.svg" 512 "$ROOT/packaging/icons/web/maskable-512.png"
  icon_png "$WORK/full.svg" 180 "$ROOT/packaging/icons/web/apple-touch-icon.png"
fi

# --- sounds -------------------------------------------------------------------
if want --sounds; then
  echo "sounds"
  mkdir -p "$WORK/wav" "$RES/Music" "$RES/res_algebra/music"
  "$PY" "$HERE/sound/make_sounds.py" "$WORK/wav"
  serial=1000
  for name in bubble_01 bubble_02 bubble_03 bubble_04 Nature_stream_birds; do
    serial=$((serial + 1))
    oggenc -Q -q 4 -s "$serial" -o "$RES/Music/$name.ogg" "$WORK/wav/$name.wav"
  done
  lame --quiet --noreplaygain -V 4 "$WORK/wav/algebra_music.wav" \
    "$RES/res_algebra/music/algebra_music.mp3"
fi

# --- data -----------------------------------------------------------------------
if want --data; then
  echo "data"
  mkdir -p "$RES/res_algebra"
  cp "$HERE/data/Categories_algebra.xml" "$RES/res_algebra/Categories_algebra.xml"
  # Every listed item gets its equation spoken, as Ogg Vorbis (the desktop's decoder has
  # no AAC), under res_algebra/Audio_algebra/<category id>/<mp3>.ogg.
  command -v espeak-ng >/dev/null || { echo "build.sh: missing: espeak-ng (apt-get install -y espeak-ng)" >&2; exit 1; }
  rm -rf "$RES/res_algebra/Audio_algebra"
  serial=2000
  "$PY" "$HERE/data/speech_lines.py" "$HERE/data/Categories_algebra.xml" | while IFS=$'\t' read -r rel words; do
    mkdir -p "$RES/res_algebra/Audio_algebra/$(dirname "$rel")"
    espeak-ng -v en-us -s 140 -p 55 -w "$WORK/speech.wav" "$words"
    sox -q "$WORK/speech.wav" -r 22050 -c 1 "$WORK/speech22.wav" norm -3 fade t 0.01 0 0.02
    serial=$((serial + 1))
    oggenc -Q -q 3 -s "$serial" -o "$RES/res_algebra/Audio_algebra/$rel.ogg" "$WORK/speech22.wav"
  done
fi

# --- check against the manifest ---------------------------------------------------
bash "$ROOT/tests/scenario/assets.sh"
