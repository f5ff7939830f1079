#!/usr/bin/python3
"""Figures of the web build in headless Chromium:

- the download: each file of build-web/site (the service worker keeps them all) and the
  whole folder, raw and gzip -9
  (as a static server sends it compressed), the code (app.js and app.wasm) apart;
- start-up: from navigation to the first image on the screen (the splash), median of RUNS
  fresh page loads (cold), and of the same pages loaded again from the service worker's
  cache (cached);
- frames a second and the browser's CPU time on the home screen and during a wave of
  level 1 of Addition, over SECONDS each;
- the page's memory there: the JavaScript heap and the WebAssembly memory.

    bench/web_page.py            (builds the site and the test site first; RUNS=5 SECONDS=5)

Runs on Debian's Python (selenium). Headless Chromium draws WebGL on SwiftShader, on the
CPU: its CPU figures are a machine without a GPU's.
"""
import gzip
import os
import statistics
import subprocess
import sys
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "web", "lib"))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
from webpage import Page  # noqa: E402
from play import to_level  # noqa: E402
sys.path.insert(0, os.path.join(ROOT, "tools", "web"))
from service_worker import site_files  # noqa: E402

RUNS = int(os.environ.get("RUNS", "5"))
SECONDS = float(os.environ.get("SECONDS", "5"))
MB = 1024 * 1024


def build(*args):
    return subprocess.run([os.path.join(ROOT, "tools", "web", "build.sh"), *args], check=True,
                          stdout=subprocess.PIPE, text=True).stdout.strip().splitlines()[-1]


def sizes(site):
    print(f"download of {site}:")
    total = packed = code = code_packed = 0
    for name in site_files(site):
        data = open(os.path.join(site, name), "rb").read()
        z = len(gzip.compress(data, 9))
        print(f"  {name:28} {len(data) / MB:7.2f} MB   gzip {z / MB:7.2f} MB")
        total += len(data)
        packed += z
        if name in ("app.js", "app.wasm"):
            code += len(data)
            code_packed += z
    print(f"  {'all':28} {total / MB:7.2f} MB   gzip {packed / MB:7.2f} MB (goal 8)")
    print(f"  {'code':28} {code / MB:7.2f} MB   gzip {code_packed / MB:7.2f} MB (goal 1.5)")


def descendants(pid):
    """The process ids under `pid` (the browser's processes under its driver)."""
    children = {}
    for p in os.listdir("/proc"):
        if p.isdigit():
            try:
                ppid = int(open(f"/proc/{p}/stat").read().rsplit(")", 1)[1].split()[1])
            except (OSError, IndexError, ValueError):
                continue
            children.setdefault(ppid, []).append(int(p))
    out, todo = [], [pid]
    while todo:
        for c in children.get(todo.pop(), []):
            out.append(c)
            todo.append(c)
    return out


def cpu_ticks(pids):
    total = 0
    for p in pids:
        try:
            fields = open(f"/proc/{p}/stat").read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except (OSError, IndexError, ValueError):
            pass
    return total


# Counts the page's animation frames in window.__frames: one counter per page, however
# often the figures are taken (a second one would count every frame twice).
COUNT_FRAMES = """
if (!window.__counting) {
  window.__counting = true;
  window.__frames = 0;
  (function count() { window.__frames++; requestAnimationFrame(count); })();
}
"""


def measure(page, label, seconds=SECONDS):
    """Frames a second (the game's, and the page's animation frames) and CPU over
    `seconds`, then memory; printed, and given as a dict."""
    pids = descendants(page.driver.service.process.pid)
    hz = os.sysconf("SC_CLK_TCK")
    page.js(COUNT_FRAMES)
    start_cpu, start = cpu_ticks(pids), time.monotonic()
    f0, g0 = page.js("return [window.__frames, Module.fw.frames]")
    time.sleep(seconds)
    f1, g1 = page.js("return [window.__frames, Module.fw.frames]")
    frames, drawn = f1 - f0, g1 - g0
    wall = time.monotonic() - start
    cpu = (cpu_ticks(pids) - start_cpu) / hz
    heap, wasm = page.js("return [performance.memory.usedJSHeapSize, HEAPU8.length]")
    print(f"  {label:10} {drawn / wall:5.1f} frames/s ({frames / wall:5.1f} animation frames/s)   CPU {100 * cpu / wall:5.1f}% of a core   "
          f"JS heap {heap / MB:5.1f} MB   wasm memory {wasm / MB:5.1f} MB   together {(heap + wasm) / MB:5.1f} MB")
    return {"frames": drawn / wall, "animation_frames": frames / wall, "cpu": cpu / wall, "heap": heap, "wasm": wasm}


def main():
    sizes(build())
    site = build("--test")
    # Each run: a fresh profile (cold), then the same page again once the service worker
    # has kept the build (every file from its cache).
    firsts = {"cold": [], "cached": []}
    for _ in range(RUNS):
        p = Page(960, 640, site=site)
        try:
            for kind in ("cold", "cached"):
                p.open()
                firsts[kind].append(p.wait(lambda: p.js(
                    "const m = performance.getEntriesByName('frothwell-first-picture');"
                    "return m.length ? m[0].startTime : null"), "the first picture", 30))
                p.wait(lambda: (lambda d: d and d["offlineReady"])(p.dump()), "the build kept offline", 60)
        finally:
            p.close()
    for kind, goal in (("cold", 1500), ("cached", 300)):
        runs = firsts[kind]
        print(f"navigation to the splash's first frame, {kind:6}: median {statistics.median(runs):.0f} ms "
              f"(runs {', '.join(f'{t:.0f}' for t in runs)}; goal {goal})")
    p = Page(960, 640, site=site)
    try:
        p.open("?seed=9")
        print("960x640, headless Chromium (WebGL on SwiftShader):")
        p.settled("home", "start")
        measure(p, "home")
        to_level(p, 1)
        p.wait(lambda: any(o["name"] == "bubble1" and o["visible"] and o["y"] < 300 for o in p.dump()["objects"]),
               "the wave on the screen")
        measure(p, "wave")
    finally:
        p.close()


if __name__ == "__main__":
    main()
