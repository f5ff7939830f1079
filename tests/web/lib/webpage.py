"""The web build in a real browser: the test site served on 127.0.0.1, a headless Chromium
driven through WebDriver, with real pointer and key events, and the page's test hook
(window.frothwell) read for the game's state.

Every wait is for a condition, bounded; on a failure the page's screenshot and console
are kept in a folder the message names.
"""
import functools
import http.server
import io
import json
import os
import shutil
import socketserver
import sys
import tempfile
import threading
import time

from PIL import Image
from selenium import webdriver
from selenium.common.exceptions import JavascriptException
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.pointer_input import PointerInput
from selenium.webdriver.common.actions import interaction

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
PROGRESS = "/documents/com.brightfen.algebra_gameData.json"


class Failure(Exception):
    pass


def check(ok, message):
    if not ok:
        raise Failure(message)


class _Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class _Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def serve(handler):
    """A server on a free port of 127.0.0.1, answering in a thread of its own."""
    server = _Server(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class Collector:
    """An analytics collector on its own port (another origin than the page's): it
    counts the hits and answers each with a short text."""

    def __init__(self):
        self.hits = []
        self.requests = []  # (path, {header: value}, body) of every hit
        hits, requests = self.hits, self.requests

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_POST(self):
                hits.append(self.path)
                length = int(self.headers.get("Content-Length") or 0)
                requests.append((self.path, {k.lower(): v for k, v in self.headers.items()}, self.rfile.read(length)))
                body = b"collected"
                self.send_response(200)
                self.send_header("Content-Type", "text/plain")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.server = serve(Handler)
        self.host = f"127.0.0.1:{self.server.server_address[1]}"

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def _tls_context(folder):
    """A server context with a self-signed certificate for 127.0.0.1, made in `folder`."""
    import ssl
    import subprocess
    key, cert = os.path.join(folder, "key.pem"), os.path.join(folder, "cert.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                    "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", cert],
                   check=True, capture_output=True)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    return context


def site_folder(plain=False):
    """The test site (tools/web/build.sh --test), or the plain page (tools/web/build.sh)."""
    variable, folder, option = ("FROTHWELL_WEB_PLAIN_SITE", "site", "") if plain else \
        ("FROTHWELL_WEB_SITE", "test-site", " --test")
    site = os.environ.get(variable, os.path.join(ROOT, "build-web", folder))
    check(os.path.isfile(os.path.join(site, "index.html")), f"no page at {site} (tools/web/build.sh{option})")
    return site


class Page:
    """One browser with one fresh profile, on the served test site."""

    def __init__(self, width=960, height=640, site=None, autoplay=True, https=False):
        """`autoplay`: sound may start before the user's first gesture (as the tests
        want it), or not (as real browsers have it). `https`: the site is served over
        HTTPS with a certificate of its own, made for the run."""
        self.site = site or site_folder()
        self.profile = tempfile.mkdtemp(prefix="frothwell-web-")
        self.server = serve(functools.partial(_Quiet, directory=self.site))
        scheme = "http"
        if https:
            scheme = "https"
            self.server.socket = _tls_context(self.profile).wrap_socket(self.server.socket, server_side=True)
        self.base = f"{scheme}://127.0.0.1:{self.server.server_address[1]}/"
        options = Options()
        options.binary_location = "/usr/bin/chromium"
        flags = ["--headless=new", "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--no-first-run", "--no-default-browser-check",
                 "--enable-unsafe-swiftshader",
                 "--force-device-scale-factor=1", f"--user-data-dir={self.profile}",
                 f"--window-size={width},{height}"]
        if autoplay:
            flags.append("--autoplay-policy=no-user-gesture-required")
        if https:
            flags.append("--ignore-certificate-errors")
        if os.geteuid() == 0:
            flags.append("--no-sandbox")
        for f in flags:
            options.add_argument(f)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        self.driver.set_script_timeout(10)
        self.log = []
        self.closed = False
        # Every page reports to a collector of its own on 127.0.0.1, never elsewhere.
        self.collector = Collector()
        self.set_viewport(width, height)

    # ---------------------------------------------------------------- page
    def set_viewport(self, width, height):
        """Makes the page's own viewport (window.innerWidth x innerHeight) that size."""
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                    {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})

    def open(self, query="", collector=True):
        """Loads the page with the URL parameters `query` ("?seed=3&lang=ko"), and the
        page's own collector as the analytics host unless the query names one or
        `collector` is false."""
        if collector and "analytics-host=" not in query:
            query += ("&" if query else "?") + f"analytics-host={self.collector.host}"
        self.driver.get(self.base + "index.html" + query)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def console(self):
        """Every console entry so far, as (level, message)."""
        self.log += [(e["level"], e["message"]) for e in self.driver.get_log("browser")]
        return self.log

    def errors(self, allowed=()):
        return [m for lvl, m in self.console() if lvl == "SEVERE" and not any(a in m for a in allowed)]

    def wait(self, condition, what, timeout=20.0, every=0.05):
        """Polls `condition` (a function) until it gives something true, which it returns."""
        end = time.monotonic() + timeout
        last_error = None
        while time.monotonic() < end:
            try:
                got = condition()
                if got:
                    return got
            except (JavascriptException, KeyError, IndexError, TypeError) as e:
                last_error = e
            time.sleep(every)
        raise Failure(f"timed out after {timeout:.0f} s waiting for {what}" +
                      (f" (last error: {last_error})" if last_error else ""))

    # ---------------------------------------------------------------- the game
    def dump(self):
        """The game's state dump, as the desktop's `dump -` gives it; None before start."""
        text = self.js("return window.frothwell ? window.frothwell.dump() : null")
        return json.loads(text) if text else None

    def wait_scene(self, name, timeout=20.0):
        return self.wait(lambda: (lambda d: d if d and d["scene"] == name else None)(self.dump()),
                         f"the {name} scene", timeout)

    def page_point(self, x, y):
        p = self.js("return window.frothwell.pagePoint(arguments[0], arguments[1])", x, y)
        return p["x"], p["y"]

    def click_at(self, x, y, kind=interaction.POINTER_MOUSE):
        """A real click at the page position (CSS pixels): of the mouse, or of a finger
        with `kind` interaction.POINTER_TOUCH."""
        pointer = PointerInput(kind, kind)
        actions = ActionBuilder(self.driver, mouse=pointer)
        actions.pointer_action.move_to_location(int(round(x)), int(round(y)))
        actions.pointer_action.pointer_down()
        actions.pointer_action.pointer_up()
        actions.perform()

    def click_object(self, d, name):
        o = obj(d, name)
        self.click_at(*self.page_point(o["x"], o["y"]))

    def settled(self, scene, name, timeout=20.0):
        """The dump once the scene shows the object and it has stopped moving (screens
        slide and fade in)."""
        def still():
            a = self.dump()
            if not a:
                return None
            # A tenth of a second apart on the game's clock: two dumps of one frame agree.
            b = self.wait(lambda: (lambda n: n if n and n["time"] >= a["time"] + 100 else None)(self.dump()),
                          "the game's clock to move", 5, every=0.02)
            if not (b and a["scene"] == scene == b["scene"] and shown(a, name) and shown(b, name)):
                return None
            oa, ob = obj(a, name), obj(b, name)
            keys = ("x", "y", "effectiveAlpha")  # still, and done fading in with its screen
            return b if all(oa[k] == ob[k] for k in keys) else None
        return self.wait(still, f"{name} to settle on the {scene} screen", timeout)

    def click_settled(self, scene, name):
        self.click_object(self.settled(scene, name), name)

    def key(self, key):
        """A real key press (selenium's Keys names the special ones)."""
        ActionChains(self.driver).send_keys(key).perform()

    def message(self):
        """The plain message that stands in for the game, or None while the game shows."""
        return self.js("const m = document.getElementById('message'); return m && !m.hidden ? m.textContent : null")

    def hide(self):
        self.driver.minimize_window()
        self.wait(lambda: self.js("return document.hidden"), "the page hidden", 10)

    def show(self, width, height):
        self.driver.maximize_window()
        self.set_viewport(width, height)
        self.wait(lambda: not self.js("return document.hidden"), "the page shown", 10)

    def stored(self, path):
        """A file of the page's in-memory file system (the documents folder mirrors the
        browser's storage), or None."""
        return self.js("try { return FS.readFile(arguments[0], {encoding: 'utf8'}); } catch (e) { return null; }", path)

    def screenshot(self):
        return decode_png(self.driver.get_screenshot_as_png())

    def keep(self, why):
        folder = tempfile.mkdtemp(prefix="frothwell-web-failure-")
        try:
            self.driver.save_screenshot(os.path.join(folder, "page.png"))
            with open(os.path.join(folder, "console.txt"), "w") as f:
                f.write("\n".join(f"{lvl} {m}" for lvl, m in self.console()))
            d = self.dump()
            if d:
                with open(os.path.join(folder, "dump.json"), "w") as f:
                    json.dump(d, f, indent=1)
        except Exception as e:  # the page may be gone; the message still counts
            why += f" (could not keep the page: {e})"
        return f"{why}\n  kept in {folder}"

    def close(self):
        if self.closed:
            return
        self.closed = True
        try:
            self.driver.quit()
        finally:
            self.collector.close()
            self.server.shutdown()
            self.server.server_close()
            shutil.rmtree(self.profile, ignore_errors=True)


def obj(d, name):
    found = [o for o in d["objects"] if o["name"] == name]
    check(len(found) == 1, f"one object named {name}, found {len(found)}")
    return found[0]


def shown(d, name):
    return any(o["name"] == name and o["visible"] for o in d["objects"])


# -------------------------------------------------------------------- pictures
def decode_png(data):
    """(width, height, pixels) of an image file's bytes; pixels[x, y] is (r, g, b, a)."""
    picture = Image.open(io.BytesIO(data)).convert("RGBA")
    return picture.width, picture.height, picture.load()


def run(tests):
    """Runs each test function (given a fresh Page maker) and reports; exit status 1 on
    any failure."""
    failed = 0
    for test in tests:
        pages = []

        def page(*args, **kwargs):
            p = Page(*args, **kwargs)
            pages.append(p)
            return p
        try:
            test(page)
            print(f"ok   {test.__name__}")
        except Exception as e:  # a failure of any kind is reported with the page kept
            failed += 1
            why = f"{type(e).__name__}: {e}"
            if pages:
                why = pages[-1].keep(why)
            print(f"FAIL {test.__name__}: {why}")
        finally:
            for p in pages:
                try:
                    p.close()
                except Exception:
                    pass
    sys.exit(1 if failed else 0)
