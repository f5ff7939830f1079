#!/usr/bin/env bash
# Shared set-up for play.sh and test.sh: makes sure the Debian packages are there
# (installing them when run as root, otherwise naming the one command to run), then
# configures and builds incrementally into build/: only the game itself (the executable,
# which reads its resources from the source tree's res/), or with --test everything,
# tests and benchmarks too. The build says one line; its whole output goes to
# build/build.log and is shown only when the build fails.
#   tools/setup.sh [--test]   --test adds what the test suite needs (the browser tests too)
#   tools/setup.sh --web      only the packages of the web build (Emscripten, and the three
#                             browser engines its tests drive), and puppeteer-core from the
#                             npm registry into build-web/driver/; builds nothing
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The web build's toolchain (libstb-dev: the page's Ogg Vorbis decoder; zopfli: its
# lossless PNG recompression), and the browsers its tests drive (openssl: their HTTPS
# page): Chromium, Firefox ESR (through puppeteer-core, below) and WebKitGTK's
# MiniBrowser (in libwebkit2gtk-4.1-0), the last two on an Xvfb display, Firefox's sound
# through a PulseAudio null sink.
web_packages=(emscripten libstb-dev zopfli python3-fonttools chromium chromium-driver python3-selenium python3-pil openssl
              firefox-esr webkit2gtk-driver libwebkit2gtk-4.1-0 xvfb pulseaudio)
command -v npm >/dev/null || web_packages+=(npm)

packages=(cmake ninja-build g++ pkg-config libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
          libsdl2-mixer-dev libvorbis-dev libx11-dev nlohmann-json3-dev libpugixml-dev
          libgtest-dev libgmock-dev libbenchmark-dev libespeak-ng-dev espeak-ng-data)
if [ "${1:-}" = --test ]; then
  packages+=(xvfb xdotool imagemagick sox libsox-fmt-all python3
             desktop-file-utils appstream dpkg-dev file man-db libxdamage-dev libxfixes-dev)
  # The libFuzzer targets of tests/fuzz (their runtime is in libclang-rt-dev).
  packages+=(clang libclang-rt-dev)
  packages+=("${web_packages[@]}")
elif [ "${1:-}" = --web ]; then
  packages=(cmake ninja-build python3 nlohmann-json3-dev "${web_packages[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" = 0 ]; then
    echo "setup: installing ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq >/dev/null || true
    apt-get install -y -qq "${missing[@]}" >/dev/null
  else
    echo "setup: missing packages; run: sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
fi

# puppeteer-core at the version tools/web/driver's lock file names, in a folder of the
# build (never installed globally); installed again only when the lock file changes.
if [ "${1:-}" = --web ] || [ "${1:-}" = --test ]; then
  driver="$root/build-web/driver"
  if ! cmp -s "$root/tools/web/driver/package-lock.json" "$driver/package-lock.json" ||
     [ ! -d "$driver/node_modules/puppeteer-core" ]; then
    mkdir -p "$driver"
    cp "$root/tools/web/driver/package.json" "$root/tools/web/driver/package-lock.json" "$driver/"
    echo "setup: installing puppeteer-core into build-web/driver/" >&2
    if ! (cd "$driver" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error >npm.log 2>&1); then
      cat "$driver/npm.log" >&2
      rm -f "$driver/package-lock.json"  # tried again next time
      echo "setup: npm could not install puppeteer-core (its output is above)" >&2
      exit 1
    fi
  fi
fi

[ "${1:-}" = --web ] && exit 0

preset=default
[ "${CI:-}" = true ] && preset=ci
cd "$root"
if [ ! -f build/build.ninja ] || [ "$(cat build/.preset 2>/dev/null)" != "$preset" ]; then
  cmake --preset "$preset" >/dev/null
  echo "$preset" > build/.preset
fi
if [ "${1:-}" = --test ]; then
  what="everything"; targets=()
else
  what="the game"; targets=(--target algebra-frothwell)
fi
echo "setup: building $what into build/ ..." >&2
if ! cmake --build build "${targets[@]}" > build/build.log 2>&1; then
  cat build/build.log >&2
  echo "setup: the build failed (its output is above and in build/build.log)" >&2
  exit 1
fi
