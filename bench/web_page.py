#!/usr/bin/python3
"""Figures of the web build:

- the download: each file of build-web/site (the service worker keeps them all) and the
  whole folder, raw and gzip -9
  (as a static server sends it compressed), the code (app.js and app.wasm) apart;
- start-up: from navigation to the first image on the screen (the splash), median of RUNS
  fresh page loads in headless Chromium (cold), and of the same pages loaded again from
  the service worker's cache (cached);
- in each engine of ENGINES (default "chromium firefox webkit"): frames a second and the
  browser's CPU time on the home screen and during a wave of level 1 of Addition, over
  SECONDS each, and the page's memory there: the JavaScript heap where the engine tells
  it (Chromium's performance.memory; Firefox's performance.mozMemory, its garbage-collected
  heap; WebKit tells nothing), the WebAssembly memory, and the resident memory of the
  page's content process (the script's heaps, the decoded images and sounds, the GL
  driver's buffers and the engine itself); then the same frames and CPU for a bare page that only
  clears a WebGL canvas of the same size every animation frame (bench/webgl_clear), the
  floor the engine's drawing puts under the game.

    bench/web_page.py            (builds the site and the test site first; RUNS=5 SECONDS=5)

Runs on Debian's Python (selenium). Headless Chromium draws WebGL on SwiftShader, Firefox
and WebKitGTK on Mesa's llvmpipe under Xvfb, all on the CPU: the CPU figures are a machine
without a GPU's, and count the browser's own processes (not the X server's).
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


# The content process of each engine: the one that runs the page's script.
CONTENT_PROCESS = {"chromium": "--type=renderer", "firefox": "-contentproc", "webkit": "WebKitWebProcess"}


def content_rss(page, pids):
    """The resident memory of the page's content process (the largest, where the engine
    keeps several), or None."""
    best = None
    for p in pids:
        try:
            command = open(f"/proc/{p}/cmdline", "rb").read().decode(errors="replace")
            if CONTENT_PROCESS[page.engine] not in command:
                continue
            rss = next(int(line.split()[1]) * 1024 for line in open(f"/proc/{p}/status") if line.startswith("VmRSS:"))
        except (OSError, StopIteration, ValueError):
            continue
        best = max(best or 0, rss)
    return best


def mb(value):
    return f"{value / MB:5.1f} MB" if value is not None else "   n/a  "


def measure(page, label, seconds=SECONDS):
    """Frames a second (the game's, and the page's animation frames) and CPU over
    `seconds`, then memory; printed, and given as a dict."""
    pids = descendants(page.browser.pid())
    hz = os.sysconf("SC_CLK_TCK")
    page.js(COUNT_FRAMES)
    start_cpu, start = cpu_ticks(pids), time.monotonic()
    f0, g0 = page.js("return [window.__frames, Module.fw.frames]")
    time.sleep(seconds)
    f1, g1 = page.js("return [window.__frames, Module.fw.frames]")
    frames, drawn = f1 - f0, g1 - g0
    wall = time.monotonic() - start
    cpu = (cpu_ticks(pids) - start_cpu) / hz
    heap, wasm = page.js("return [performance.memory ? performance.memory.usedJSHeapSize :"
                         " performance.mozMemory ? performance.mozMemory.gc.gcBytes : null,"
                         " typeof HEAPU8 === 'undefined' ? null : HEAPU8.length]")
    rss = content_rss(page, descendants(page.browser.pid()))
    together = heap + wasm if heap is not None and wasm is not None else None
    print(f"  {label:10} {drawn / wall:5.1f} frames/s ({frames / wall:5.1f} animation frames/s)   CPU {100 * cpu / wall:5.1f}% of a core   "
          f"JS heap {mb(heap)}   wasm memory {mb(wasm)}   together {mb(together)}   content process {mb(rss)}")
    return {"frames": drawn / wall, "animation_frames": frames / wall, "cpu": cpu / wall, "heap": heap, "wasm": wasm,
            "rss": rss}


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
    for engine in ENGINES:
        engine_figures(engine, site)


ENGINES = os.environ.get("ENGINES", "chromium firefox webkit").split()
DRAWS = {"chromium": "headless Chromium (WebGL on SwiftShader)", "firefox": "Firefox ESR under Xvfb (Mesa)",
         "webkit": "WebKitGTK's MiniBrowser under Xvfb (Mesa)"}


def engine_figures(engine, site):
    """The game's home and wave, then the bare WebGL clear, in one engine."""
    print(f"960x640, {DRAWS[engine]}:")
    p = Page(960, 640, site=site, engine_name=engine)
    try:
        p.open("?seed=9")
        p.settled("home", "start")
        measure(p, "home")
        to_level(p, 1)
        p.wait(lambda: any(o["name"] == "bubble1" and o["visible"] and o["y"] < 300 for o in p.dump()["objects"]),
               "the wave on the screen")
        measure(p, "wave")
    finally:
        p.close()
    p = Page(960, 640, site=os.path.join(ROOT, "bench", "webgl_clear"), engine_name=engine)
    try:
        p.open(collector=False)
        p.wait(lambda: p.js("return Module.fw.frames > 10"), "the clears to run")
        measure(p, "bare clear")
    finally:
        p.close()


if __name__ == "__main__":
    main()
