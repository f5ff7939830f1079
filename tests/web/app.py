"""The page as an app: its manifests name existing icons of the sizes they give, in the
game's language; on 127.0.0.1 the service worker keeps the build, and with the server
stopped a reload plays level 1 with the progress kept; a new build served in its place
(in a folder below the server's root) takes over at the next start, never during a
game, and the old build's cache goes; the browser is asked once for persistent storage,
at the first save of the player's progress."""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from webpage import ROOT, check, decode_png, obj, run, shown, site_folder  # noqa: E402
from play import to_level  # noqa: E402

STRINGS = os.path.join(ROOT, "src", "editions", "res_algebra", "strings.cpp")


def app_names():
    text = open(STRINGS, encoding="utf-8").read()
    return dict(re.findall(r'\{"([A-Za-z-]+)", \{\{"app_name", "([^"]+)"\}\}\}', text))


def png_size(path):
    w, h, _ = decode_png(open(path, "rb").read())
    return f"{w}x{h}"


def the_manifests_name_icons_of_their_sizes_in_the_games_language(page):
    site = site_folder()
    names = app_names()
    check(len(names) == 15 and names["en"] == "Algebra Frothwell", f"the edition's fifteen names: {names}")
    for language, name in names.items():
        file = "manifest.webmanifest" if language == "en" else f"manifest-{language}.webmanifest"
        m = json.load(open(os.path.join(site, file), encoding="utf-8"))
        check(m["name"] == name and name.startswith(m["short_name"]), f"{file} names the app {name}: {m['name']}")
        check(m["display"] == "fullscreen" and "standalone" in m["display_override"] and
              m["orientation"] == "landscape", f"{file}: full screen, landscape")
        # The folder may stand under any path: nothing starts at the server's root.
        check(all(not re.match(r"^(/|[a-z]+:)", m[k]) for k in ("start_url", "scope")),
              f"{file}: relative start_url and scope")
        check(all(re.match(r"^#[0-9a-f]{6}$", m[k]) for k in ("theme_color", "background_color")), f"{file}: colours")
        sizes = set()
        for icon in m["icons"]:
            path = os.path.join(site, icon["src"])
            check(os.path.isfile(path) and png_size(path) == icon["sizes"], f"{file}: {icon} is a PNG of its size")
            sizes.add((icon["sizes"], icon.get("purpose", "any")))
        check({("192x192", "any"), ("512x512", "any"), ("512x512", "maskable")} <= sizes, f"{file}: icons {sizes}")
    p = page(960, 640)
    for query, file in (("", "manifest.webmanifest"), ("?lang=es-MX", "manifest-es.webmanifest"),
                        ("?lang=zh-Hant-TW", "manifest-zh-TW.webmanifest"),
                        ("?lang=ja-JP", "manifest-ja.webmanifest")):
        p.open(query)
        links = p.js("""return Array.from(document.querySelectorAll('link[rel=manifest], link[rel=apple-touch-icon]'))
                        .map(function (l) { return [l.rel, l.getAttribute('href')]; })""")
        check(["manifest", file] in links, f"{query or 'the browser English'}: links {file}: {links}")
    touch = dict(links)["apple-touch-icon"]
    check(png_size(os.path.join(site, touch)) == "180x180", "Safari's home-screen icon is 180 px")


def cache_names(p):
    return p.driver.execute_async_script("caches.keys().then(arguments[0])")


def cached_urls(p):
    return p.driver.execute_async_script("""
        const done = arguments[0];
        caches.keys().then(function (keys) { return Promise.all(keys.map(function (k) {
          return caches.open(k).then(function (c) { return c.keys(); });
        })); }).then(function (all) { done([].concat.apply([], all).map(function (r) { return r.url; })); });""")


def build_name(site):
    return re.search(r"const BUILD = '([0-9a-f]{16})'", open(os.path.join(site, "sw.js")).read()).group(1)


def wait_offline(p):
    return p.wait(lambda: (lambda d: d if d and d["offlineReady"] else None)(p.dump()), "the build kept offline", 60)


def offline_after_the_first_visit_with_the_progress_kept(page):
    p = page(960, 640)
    p.open("?seed=5")
    d = p.settled("home", "sound")
    check(d["offlineReady"] is True or wait_offline(p), "kept offline")
    site_files = json.loads(re.search(r"const FILES = (\[.*\]);", open(os.path.join(p.site, "sw.js")).read()).group(1))
    check(sorted(cached_urls(p)) == sorted(p.base + f for f in site_files),
          "the cache holds the folder's files and nothing else (no analytics hit)")
    check(cache_names(p) == ["frothwell-" + build_name(p.site)], f"one cache, named by the build: {cache_names(p)}")
    p.click_object(d, "sound")
    # The browser's answer on persistent storage comes once the save has been stored.
    p.wait(lambda: p.dump()["storagePersisted"] is not None, "the sound's change stored", 10)
    hits = len(p.collector.hits)
    p.server.shutdown()
    p.server.server_close()
    check(p.js("return fetch('no-such-file').then(function () { return 'served'; }, function () { return 'down'; })")
          == "down", "the server is gone")
    p.open("?seed=5")
    d = p.settled("home", "start")
    check(d["gameData"]["isMute"] is True and d["offlineReady"] is True, "the progress kept, offline")
    s = to_level(p, 1)
    p.wait(lambda: shown(p.dump(), "bubble1"), "the first wave of level 1", 20)
    a = obj(p.dump(), "bubble1")["y"]
    p.wait(lambda: obj(p.dump(), "bubble1")["y"] < a - 10, "the bubble rising", 10)
    check(s["screen"] and not p.message(), "level 1 plays")
    check(len(p.collector.hits) > hits, "analytics hits still go out, past the service worker")


def a_new_build_takes_over_at_the_next_start_never_during_a_game(page):
    folder = tempfile.mkdtemp(prefix="frothwell-build-")
    try:
        site = os.path.join(folder, "site")
        shutil.copytree(site_folder(), site)
        old = build_name(site)
        # Served from a folder below the server's root, as any host may place it.
        p = page(960, 640, site=folder)
        p.base += "site/"
        p.open()
        p.settled("home", "start")
        wait_offline(p)
        # Build B: another index.html, and the service worker made for the folder anew.
        index = os.path.join(site, "index.html")
        text = open(index, encoding="utf-8").read()
        open(index, "w", encoding="utf-8").write(text.replace("<title>Algebra Frothwell</title>",
                                                              "<title>Algebra Frothwell B</title>"))
        subprocess.run(["/usr/bin/python3", os.path.join(ROOT, "tools", "web", "service_worker.py"), site], check=True)
        new = build_name(site)
        check(new != old, "build B has a name of its own")
        # The next start finds B and installs it, but plays on A, also through a game.
        p.open()
        p.settled("home", "start")
        p.js("window.stillThisPage = true")
        to_level(p, 1)
        start = time.monotonic()
        # Headless Chromium fetches sw.js again only about a minute after it installed the
        # first build, however early the page asks for an update: the wait allows for it.
        p.wait(lambda: p.js("return navigator.serviceWorker.getRegistration().then(function (r) { return !!r.waiting; })"),
               "build B installed and waiting", 120, every=0.5)
        print(f"     build B installed {time.monotonic() - start:.1f} s into the game")
        check(p.dump()["scene"] == "game" and p.js("return document.title") == "Algebra Frothwell" and
              p.js("return window.stillThisPage") is True, "the game goes on, on build A")
        check(sorted(cache_names(p)) == sorted(["frothwell-" + old, "frothwell-" + new]), "both builds kept meanwhile")
        # The start after that is B's, and A's cache is gone.
        p.open()
        d = p.settled("home", "start")
        check(p.js("return document.title") == "Algebra Frothwell B", "build B took over")
        check(cache_names(p) == ["frothwell-" + new], f"only B's cache: {cache_names(p)}")
        check(d["offlineReady"] is True or wait_offline(p), "B kept offline")
        check(any("a new build of the game takes over" in m for _, m in p.console()), "the console says so")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def persistent_storage_asked_once_at_the_first_save_of_progress(page):
    p = page(960, 640)
    # Every ask counted, from the page's first line on.
    p.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": """
        window.persistAsked = 0;
        if (navigator.storage && navigator.storage.persist) {
          const persist = navigator.storage.persist.bind(navigator.storage);
          navigator.storage.persist = function () { window.persistAsked++; return persist(); };
        }"""})
    p.open()
    d = p.settled("home", "sound")
    check(p.stored("/documents/com.brightfen.algebra_gameData.json"), "a first start saves a fresh record")
    check(d["storagePersisted"] is None and p.js("return window.persistAsked") == 0,
          "not asked at the first load, for the fresh record")
    p.click_object(d, "sound")
    got = p.wait(lambda: p.dump()["storagePersisted"] is not None and p.dump(), "the answer", 10)
    check(isinstance(got["storagePersisted"], bool) and p.js("return window.persistAsked") == 1,
          f"asked once at the first save: {got['storagePersisted']}")
    lines = [m for _, m in p.console() if "the progress" in m and "browser" in m]
    check(len(lines) == 1, f"one console line with the answer: {lines}")
    p.click_object(p.settled("home", "sound"), "sound")
    p.wait(lambda: p.dump()["gameData"]["isMute"] is False, "the sound back on", 5)
    check(p.js("return window.persistAsked") == 1, "not asked again")


if __name__ == "__main__":
    run([the_manifests_name_icons_of_their_sizes_in_the_games_language,
         offline_after_the_first_visit_with_the_progress_kept,
         a_new_build_takes_over_at_the_next_start_never_during_a_game,
         persistent_storage_asked_once_at_the_first_save_of_progress])
