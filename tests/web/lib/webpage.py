"""The web build in a real browser: the test site served on 127.0.0.1, driven with real
pointer and key events, and the page's test hook (window.frothwell) read for the game's
state. The browser is one of three engines: headless Chromium through WebDriver (every
test), and, for the tests marked every_engine, Firefox ESR through puppeteer-core over
WebDriver BiDi and WebKitGTK's MiniBrowser through WebKitWebDriver, both on an Xvfb
display of their own (they draw WebGL only with one).

Every wait is for a condition, bounded; on a failure the page's screenshot and console
are kept in a folder the message names.
"""
import atexit
import base64
import functools
import http.server
import io
import json
import os
import shutil
import socketserver
import subprocess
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
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.webkitgtk.options import Options as WebKitOptions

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

    def handle_error(self, request, client_address):
        # A browser closed with a request of its own still open is no fault of the test.
        if not isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
            super().handle_error(request, client_address)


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


ENGINES = ("chromium", "firefox", "webkit")
FIREFOX = "/usr/bin/firefox-esr"
MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"
# puppeteer-core, installed by tools/setup.sh --web (npm ci of tools/web/driver).
NODE_MODULES = os.environ.get("FROTHWELL_WEB_NODE_MODULES", os.path.join(ROOT, "build-web", "driver", "node_modules"))


def engine():
    """The browser engine the tests run in: `--engine NAME` on the command line, else
    FROTHWELL_WEB_ENGINE, else Chromium."""
    if "--engine" in sys.argv[1:-1]:
        name = sys.argv[sys.argv.index("--engine") + 1]
    else:
        name = os.environ.get("FROTHWELL_WEB_ENGINE", "chromium")
    check(name in ENGINES, f"unknown browser engine {name!r} (one of {', '.join(ENGINES)})")
    return name


def every_engine(test):
    """Marks a test that runs in each engine, not only in Chromium."""
    test.engines = ENGINES
    return test


_xvfb = None


def _display():
    """An X display of this process's own (Xvfb, stopped at exit): Firefox and WebKitGTK
    draw WebGL only with one."""
    global _xvfb
    if _xvfb is None:
        read, write = os.pipe()
        _xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1920x1200x24", "-nolisten", "tcp"],
                                 pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            number = f.readline().strip()
        check(number.isdigit(), "Xvfb did not start")
        os.environ["DISPLAY"] = ":" + number
        atexit.register(_xvfb.terminate)
    return os.environ["DISPLAY"]


_pulse = None


def _sound_server():
    """The socket of a PulseAudio server of this process's own, with a null sink (stopped
    at exit): Firefox runs an audio context only where it can open a sound output, and a
    test machine may have no sound device."""
    global _pulse
    if _pulse is None:
        folder = tempfile.mkdtemp(prefix="frothwell-sound-")
        socket = os.path.join(folder, "native")
        env = dict(os.environ, HOME=folder, XDG_RUNTIME_DIR=folder)
        _pulse = subprocess.Popen(["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=yes",
                                   "--use-pid-file=no", "--load=module-null-sink",
                                   f"--load=module-native-protocol-unix auth-anonymous=1 socket={socket}"],
                                  env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _pulse.socket = socket
        atexit.register(lambda: (_pulse.terminate(), _pulse.wait(10), shutil.rmtree(folder, ignore_errors=True)))
        end = time.monotonic() + 10
        while not os.path.exists(socket) and _pulse.poll() is None and time.monotonic() < end:
            time.sleep(0.05)
        check(os.path.exists(socket), "the PulseAudio server did not start")
    return _pulse.socket


class _Selenium:
    """What Chromium and WebKitGTK share: a selenium driver."""
    driver = None

    def js(self, script, args):
        return self.driver.execute_script(script, *args)

    def js_async(self, script, args):
        return self.driver.execute_async_script(script, *args)

    def get(self, url):
        self.driver.get(url)

    def reload(self):
        self.driver.refresh()

    def click(self, x, y, kind):
        pointer = PointerInput(kind, kind)
        actions = ActionBuilder(self.driver, mouse=pointer)
        actions.pointer_action.move_to_location(int(round(x)), int(round(y)))
        actions.pointer_action.pointer_down()
        actions.pointer_action.pointer_up()
        actions.perform()

    def key(self, key):
        ActionChains(self.driver).send_keys(key).perform()

    def screenshot(self):
        return self.driver.get_screenshot_as_png()

    def pid(self):
        return self.driver.service.process.pid

    def quit(self):
        self.driver.quit()


class _Chromium(_Selenium):
    def __init__(self, profile, width, height, autoplay, https):
        options = Options()
        options.binary_location = "/usr/bin/chromium"
        flags = ["--headless=new", "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--no-first-run", "--no-default-browser-check",
                 "--enable-unsafe-swiftshader",
                 "--force-device-scale-factor=1", f"--user-data-dir={profile}",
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

    def set_viewport(self, width, height):
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                    {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})

    def console(self):
        return [(e["level"], e["message"]) for e in self.driver.get_log("browser")]


# WebKitWebDriver gives no console: the page's own entries and uncaught errors are kept
# from the moment a load has finished (what comes before is not seen).
_WEBKIT_CONSOLE = """
if (!window.__consoleKept) {
  window.__consoleKept = [];
  const keep = function (level, text) { window.__consoleKept.push([level, String(text)]); };
  [['error', 'SEVERE'], ['warn', 'WARNING'], ['log', 'INFO'], ['info', 'INFO']].forEach(function (pair) {
    const original = console[pair[0]].bind(console);
    console[pair[0]] = function () { keep(pair[1], Array.prototype.join.call(arguments, ' ')); original.apply(null, arguments); };
  });
  addEventListener('error', function (e) { keep('SEVERE', e.message); });
  addEventListener('unhandledrejection', function (e) { keep('SEVERE', 'unhandled rejection: ' + e.reason); });
}
"""


class _WebKit(_Selenium):
    def __init__(self, profile, width, height, autoplay, https):
        _display()
        options = WebKitOptions()
        options.binary_location = MINIBROWSER
        options.add_argument("--automation")
        options.add_argument("--autoplay-policy=" + ("allow" if autoplay else "deny"))
        if https:
            options.add_argument("--ignore-tls-errors")
        self.driver = webdriver.WebKitGTK(executable_path="/usr/bin/WebKitWebDriver", options=options,
                                          service_log_path=os.path.join(profile, "webkit.log"))
        self.driver.set_script_timeout(20)
        self.kept = []

    def set_viewport(self, width, height):
        """The window made as much larger than the viewport as its own parts take."""
        self.driver.set_window_size(width, height)
        for _ in range(3):
            inner = self.driver.execute_script("return [innerWidth, innerHeight]")
            if inner == [width, height]:
                return
            size = self.driver.get_window_size()
            self.driver.set_window_size(size["width"] + width - inner[0], size["height"] + height - inner[1])

    def _keep(self):
        try:
            self.kept += self.driver.execute_script(_WEBKIT_CONSOLE + "return window.__consoleKept.splice(0)")
        except JavascriptException:
            pass

    def get(self, url):
        self._keep()
        self.driver.get(url)
        self._keep()

    def reload(self):
        self._keep()
        self.driver.refresh()
        self._keep()

    def console(self):
        self._keep()
        out, self.kept = self.kept, []
        return [tuple(e) for e in out]


_FIREFOX_KEYS = {Keys.ESCAPE: "Escape", Keys.TAB: "Tab", Keys.ENTER: "Enter", Keys.RETURN: "Enter",
                 Keys.BACKSPACE: "Backspace", Keys.SPACE: " "}


class _Firefox:
    """Firefox ESR under puppeteer-core (firefox_bridge.mjs), over WebDriver BiDi."""
    driver = None

    def __init__(self, profile, width, height, autoplay, https):
        _display()
        check(os.path.isdir(os.path.join(NODE_MODULES, "puppeteer-core")),
              f"no puppeteer-core in {NODE_MODULES} (tools/setup.sh --web)")
        self.errors = open(os.path.join(profile, "bridge.log"), "w")
        self.process = subprocess.Popen(["node", os.path.join(os.path.dirname(__file__), "firefox_bridge.mjs")],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.errors,
                                        text=True, env=dict(os.environ, NODE_PATH=NODE_MODULES))
        self.next_id = 0
        prefs = {
            "webgl.force-enabled": True,
            "dom.enable_memory_stats": True,  # performance.mozMemory, for the page's figures
            "layout.css.devPixelsPerPx": "1.0",
            # Sound before the first gesture, as the tests want it, or only after it.
            "media.autoplay.default": 0 if autoplay else 1,
            "media.autoplay.block-webaudio": not autoplay,
        }
        try:
            self.call("launch", executable=FIREFOX, profile=os.path.join(profile, "firefox"), prefs=prefs,
                      insecure=https, width=width, height=height,
                      env=dict(os.environ, PULSE_SERVER="unix:" + _sound_server()))
        except BaseException:
            self._end()
            raise

    def call(self, op, **fields):
        self.next_id += 1
        self.process.stdin.write(json.dumps(dict(fields, id=self.next_id, op=op)) + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            raise Failure(f"the Firefox driver ended ({self.process.poll()}); see {self.errors.name}")
        answer = json.loads(line)
        if "error" in answer:
            raise (JavascriptException if answer.get("javascript") else Failure)(f"Firefox: {answer['error']}")
        return answer["value"]

    def js(self, script, args):
        return self.call("script", body=script, args=list(args), timeoutMs=10000, **{"async": False})

    def js_async(self, script, args):
        return self.call("script", body=script, args=list(args), timeoutMs=10000, **{"async": True})

    def get(self, url):
        self.call("get", url=url)

    def reload(self):
        self.call("reload")

    def set_viewport(self, width, height):
        self.call("viewport", width=width, height=height)

    def click(self, x, y, kind):
        check(kind == interaction.POINTER_MOUSE, "the Firefox driver clicks with the mouse only")
        self.call("click", x=int(round(x)), y=int(round(y)))

    def key(self, key):
        self.call("key", key=_FIREFOX_KEYS.get(key, key))

    def screenshot(self):
        return base64.b64decode(self.call("screenshot"))

    def console(self):
        return [tuple(e) for e in self.call("console")]

    def pid(self):
        return self.process.pid

    def quit(self):
        try:
            self.call("quit")
        finally:
            self._end()

    def _end(self):
        """The bridge ends once its input does (closing the browser if it still runs)."""
        self.process.stdin.close()
        try:
            self.process.wait(20)
        except subprocess.TimeoutExpired:
            self.process.kill()
        self.errors.close()


_BROWSERS = {"chromium": _Chromium, "firefox": _Firefox, "webkit": _WebKit}


class Page:
    """One browser with one fresh profile, on the served test site."""

    def __init__(self, width=960, height=640, site=None, autoplay=True, https=False, engine_name=None):
        """`autoplay`: sound may start before the user's first gesture (as the tests
        want it), or not (as real browsers have it). `https`: the site is served over
        HTTPS with a certificate of its own, made for the run. `engine_name`: the
        browser engine, by default engine()'s."""
        self.site = site or site_folder()
        self.engine = engine_name or engine()
        self.profile = tempfile.mkdtemp(prefix="frothwell-web-")
        self.server = serve(functools.partial(_Quiet, directory=self.site))
        scheme = "http"
        if https:
            scheme = "https"
            self.server.socket = _tls_context(self.profile).wrap_socket(self.server.socket, server_side=True)
        self.base = f"{scheme}://127.0.0.1:{self.server.server_address[1]}/"
        self.log = []
        self.closed = False
        try:
            self.browser = _BROWSERS[self.engine](self.profile, width, height, autoplay, https)
        except BaseException:
            self.server.shutdown()
            self.server.server_close()
            raise
        # Chromium's and WebKit's selenium driver, for what only a test of theirs does.
        self.driver = self.browser.driver
        # Every page reports to a collector of its own on 127.0.0.1, never elsewhere.
        self.collector = Collector()
        self.set_viewport(width, height)

    # ---------------------------------------------------------------- page
    def set_viewport(self, width, height):
        """Makes the page's own viewport (window.innerWidth x innerHeight) that size."""
        self.browser.set_viewport(width, height)

    def open(self, query="", collector=True):
        """Loads the page with the URL parameters `query` ("?seed=3&lang=ko"), and the
        page's own collector as the analytics host unless the query names one or
        `collector` is false."""
        if collector and "analytics-host=" not in query:
            query += ("&" if query else "?") + f"analytics-host={self.collector.host}"
        self.browser.get(self.base + "index.html" + query)

    def reload(self):
        self.browser.reload()

    def js(self, script, *args):
        """Runs a function body in the page (its arguments in `arguments`), giving what it returns."""
        return self.browser.js(script, args)

    def js_async(self, script, *args):
        """The same for a body that ends by calling its last argument with the result."""
        return self.browser.js_async(script, args)

    def console(self):
        """Every console entry so far, as (level, message): levels SEVERE, WARNING, INFO..."""
        self.log += self.browser.console()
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
        with `kind` interaction.POINTER_TOUCH (Chromium and WebKit)."""
        self.browser.click(x, y, kind)

    def click_object(self, d, name):
        o = obj(d, name)
        self.click_at(*self.page_point(o["x"], o["y"]))

    def settled(self, scene, name, timeout=20.0):
        """The dump once the scene shows the object and it has stopped sliding and fading
        in with its screen."""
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
            # Done fading in with its screen, and no longer sliding: the idle bob of home's
            # corner buttons (2 points either way) counts as still, as it does for a finger.
            moved = max(abs(oa["x"] - ob["x"]), abs(oa["y"] - ob["y"]))
            return b if oa["effectiveAlpha"] == ob["effectiveAlpha"] and moved <= 4 else None
        return self.wait(still, f"{name} to settle on the {scene} screen", timeout)

    def click_settled(self, scene, name):
        self.click_object(self.settled(scene, name), name)

    def key(self, key):
        """A real key press (selenium's Keys names the special ones)."""
        self.browser.key(key)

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
        return decode_png(self.browser.screenshot())

    def keep(self, why):
        folder = tempfile.mkdtemp(prefix="frothwell-web-failure-")
        try:
            with open(os.path.join(folder, "page.png"), "wb") as f:
                f.write(self.browser.screenshot())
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
            self.browser.quit()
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
    """Runs each test function (given a fresh Page maker) that runs in engine()'s browser
    (Chromium runs them all; the others those marked every_engine) and reports; exit
    status 1 on any failure."""
    name = engine()
    tests = [t for t in tests if name in getattr(t, "engines", ("chromium",))]
    check(tests, f"no test here runs in {name}")
    failed = 0
    for test in tests:
        pages = []

        def page(*args, **kwargs):
            p = Page(*args, **kwargs)
            pages.append(p)
            return p
        try:
            test(page)
            print(f"ok   {test.__name__} ({name})")
        except Exception as e:  # a failure of any kind is reported with the page kept
            failed += 1
            why = f"{type(e).__name__}: {e}"
            if pages:
                why = pages[-1].keep(why)
            print(f"FAIL {test.__name__} ({name}): {why}")
        finally:
            for p in pages:
                try:
                    p.close()
                except Exception:
                    pass
    sys.exit(1 if failed else 0)
