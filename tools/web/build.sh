#!/usr/bin/env bash
# Builds the game as a static web page (installing the toolchain on first use):
#   tools/web/build.sh          -> build-web/site/       (index.html, app.js, app.wasm, app.data,
#                                                         the manifests, icons/ and sw.js)
#   tools/web/build.sh --test   -> build-web/test-site/  (the same page with the test hook)
# The folder can be served by any static web server. Both pages come from one build folder,
# build-web/cmake/, whose objects they share: the second one built only links.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
variant=site
target=app
if [ "${1:-}" = --test ]; then
  variant=test-site
  target=app_test
elif [ $# -gt 0 ]; then
  echo "usage: tools/web/build.sh [--test]" >&2
  exit 2
fi
"$root/tools/setup.sh" --web >&2

out="$root/build-web"
# emcc's JavaScript optimiser needs Debian's node modules whatever node comes first.
export NODE_PATH=/usr/share/nodejs
# Header-only libraries from a folder of their own: the system include folder itself
# would bring glibc's headers in.
mkdir -p "$out/include"
rm -rf "$out/include/nlohmann"
cp -a /usr/include/nlohmann "$out/include/nlohmann"  # its own times: nothing rebuilds
mkdir -p "$out/include/stb"  # the Ogg Vorbis decoder for browsers without one (Safari)
cp -a /usr/include/stb/stb_vorbis.h "$out/include/stb/stb_vorbis.h"

build="$out/cmake"
if [ ! -f "$build/build.ninja" ]; then
  emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DFROTHWELL_WEB_INCLUDE="$out/include" -DFROTHWELL_WEB_ASSET_CACHE="$out/asset-cache" \
    -DFROTHWELL_WEB_SITE="$out/site" -DFROTHWELL_WEB_TEST_SITE="$out/test-site" >/dev/null
fi
cmake --build "$build" --target "$target" -j "${FROTHWELL_JOBS:-6}" >&2
site="$out/$variant"
cp "$root/tools/web/index.html" "$site/index.html"
cp "$root/packaging/icons/64x64.png" "$site/icon.png"
mkdir -p "$site/icons"
cp "$root/packaging/icons/web/"*.png "$site/icons/"
/usr/bin/python3 "$root/tools/web/manifest.py" "$site" "$root/src/editions/res_algebra/strings.cpp"
# Last: the service worker keeps the folder as it now is.
/usr/bin/python3 "$root/tools/web/service_worker.py" "$site"
echo "$out/$variant"
