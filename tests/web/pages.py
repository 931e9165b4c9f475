"""The page in browsers of this machine: a web server for the page's folder
under a school-like sub-path, and Debian's Chromium driven through its
DevTools protocol on a pipe, with no module beyond Python's own."""

import base64
import gzip
import http.server
import io
import json
import os
import shutil
import socketserver
import subprocess
import tempfile
import sys
import threading
import time
from pathlib import Path

from PIL import Image

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
import expected  # noqa: E402

SUB_PATH = "/physik/kelvaro/"
# Chromium's page in CSS pixels, and the form's top left corner in it:
# Qt centres the form there.
PAGE_SIZE = (1280, 800)
FORM = (PAGE_SIZE[0] // 2 - expected.FORM_SIZE[0] // 2, PAGE_SIZE[1] // 2 - expected.FORM_SIZE[1] // 2)


def on_page(place):
    """A place of the form as a place of Chromium's page."""
    return (FORM[0] + place[0], FORM[1] + place[1])


def wait_until(condition, what, timeout=30.0, interval=0.05):
    """Polls condition until it gives a true value, which it returns."""
    end = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(interval)


def along(start, end, steps):
    """The places that a drag in equal steps from start passes, end last."""
    return [(start[0] + (end[0] - start[0]) * i / steps, start[1] + (end[1] - start[1]) * i / steps)
            for i in range(1, steps + 1)]


class Server:
    """Serves the page's folder at http://127.0.0.1:PORT/physik/kelvaro/ and
    a page of the same server that holds it in an iframe. It records every
    path asked for; files can be withheld, the server can stop answering
    (offline), and .wasm can get a wrong type, as some servers give it.
    With packed set it sends each file packed with gzip where the browser
    takes that, as a web server does."""

    def __init__(self, folder, wasm_type="application/wasm", packed=False):
        self.folder = folder
        self.wasm_type = wasm_type
        self.packed = packed
        self.requests = []
        self.missing = set()
        self.offline = False
        # Seconds over which .wasm trickles in, as on a slow school network.
        self.wasm_seconds = 0.0
        server = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=str(server.folder), **kwargs)

            def log_message(self, *args):
                pass

            def guess_type(self, path):
                if str(path).endswith(".wasm"):
                    return server.wasm_type
                if str(path).endswith(".js"):
                    return "text/javascript"
                return super().guess_type(path)

            def end_headers(self):
                self.send_header("Cache-Control", "no-cache")
                super().end_headers()

            def copyfile(self, source, outputfile):
                if not self.path.endswith(".wasm") or not server.wasm_seconds:
                    return super().copyfile(source, outputfile)
                data = source.read()
                pieces = 20
                for i in range(pieces):
                    outputfile.write(data[i * len(data) // pieces:(i + 1) * len(data) // pieces])
                    outputfile.flush()
                    time.sleep(server.wasm_seconds / pieces)

            def do_GET(self):
                server.requests.append(self.path)
                if server.offline:
                    self.close_connection = True
                    self.connection.shutdown(2)
                    return
                if self.path.startswith("/frame.html"):
                    body = (f'<!DOCTYPE html><html lang="de"><head><meta charset="utf-8"><title>Kurs</title></head>'
                            f'<body style="margin:0"><iframe src="{SUB_PATH}" style="border:0;width:100vw;height:100vh">'
                            f'</iframe></body></html>').encode()
                    self.send_response(200)
                    self.send_header("Content-Type", "text/html; charset=utf-8")
                    self.send_header("Content-Length", str(len(body)))
                    self.end_headers()
                    self.wfile.write(body)
                    return
                if not self.path.startswith(SUB_PATH):
                    self.send_error(404)
                    return
                name = self.path[len(SUB_PATH):].split("?")[0] or "index.html"
                if name in server.missing:
                    self.send_error(404)
                    return
                self.path = "/" + name
                if server.packed and "gzip" in self.headers.get("Accept-Encoding", "") \
                        and (server.folder / name).is_file():
                    body = gzip.compress((server.folder / name).read_bytes(), 6)
                    self.send_response(200)
                    self.send_header("Content-Type", self.guess_type(name))
                    self.send_header("Content-Encoding", "gzip")
                    self.send_header("Content-Length", str(len(body)))
                    self.end_headers()
                    self.wfile.write(body)
                    return
                super().do_GET()

        class Threaded(socketserver.ThreadingMixIn, http.server.HTTPServer):
            daemon_threads = True
            allow_reuse_address = True

        self.httpd = Threaded(("127.0.0.1", 0), Handler)
        self.origin = f"http://127.0.0.1:{self.httpd.server_address[1]}"
        self.url = self.origin + SUB_PATH
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.httpd.shutdown()
        self.httpd.server_close()


class Chromium:
    """Debian's Chromium, headless, with a profile of its own, spoken to
    over --remote-debugging-pipe. One page target is attached; its events
    are kept in self.events."""

    def __init__(self, width=PAGE_SIZE[0], height=PAGE_SIZE[1], scale=1.0, touch=False, profile=None):
        self.size = (width, height)
        self.scale = scale
        self.touch = touch
        self.own_profile = profile is None
        self.profile = profile or tempfile.mkdtemp(prefix="chromium-")
        self.next_id = 0
        self.events = []
        self.console = []
        self.buffer = b""

    def __enter__(self):
        to_browser_read, to_browser_write = os.pipe()
        from_browser_read, from_browser_write = os.pipe()
        # Flags: no connections of Chromium's own (this machine refuses
        # them), a profile of its own, and GPU drawing in software so that
        # WebGL works without a GPU.
        argv = ["/usr/bin/chromium", "--headless=new", "--remote-debugging-pipe",
                "--no-sandbox", "--no-first-run", "--no-default-browser-check",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--disable-quic", "--disable-features=Translate,MediaRouter",
                "--enable-unsafe-swiftshader", "--use-angle=swiftshader", "--ignore-gpu-blocklist",
                "--hide-scrollbars", "--force-color-profile=srgb", "--font-render-hinting=none",
                f"--user-data-dir={self.profile}", "about:blank"]
        def onto_3_and_4():
            # The protocol's pipe is fds 3 (to the browser) and 4 (from it).
            reading, writing = os.dup(to_browser_read), os.dup(from_browser_write)
            os.dup2(reading, 3)
            os.dup2(writing, 4)
        self.process = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, pass_fds=(3, 4), preexec_fn=onto_3_and_4)
        os.close(to_browser_read)
        os.close(from_browser_write)
        self.write_end = to_browser_write
        self.read_end = from_browser_read
        target = wait_until(lambda: next((t for t in self.call("Target.getTargets")["targetInfos"]
                                          if t["type"] == "page"), None), "Chromium's first page")
        self.session = self.call("Target.attachToTarget", targetId=target["targetId"], flatten=True)["sessionId"]
        for domain in ("Page", "Runtime", "Network"):
            self.page(f"{domain}.enable")
        self.page("Emulation.setDeviceMetricsOverride", width=self.size[0], height=self.size[1],
                  deviceScaleFactor=self.scale, mobile=self.touch)
        if self.touch:
            self.page("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        return self

    def __exit__(self, *exc):
        try:
            self.call("Browser.close")
        except Exception:
            pass
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self.write_end)
        os.close(self.read_end)
        if self.own_profile:
            shutil.rmtree(self.profile, ignore_errors=True)

    def _read_message(self, timeout):
        import select
        while b"\0" not in self.buffer:
            ready, _, _ = select.select([self.read_end], [], [], timeout)
            if not ready:
                return None
            chunk = os.read(self.read_end, 1 << 20)
            if not chunk:
                raise AssertionError("Chromium ended")
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def _keep_event(self, message):
        self.events.append(message)
        if message.get("method") == "Runtime.consoleAPICalled":
            self.console.append(" ".join(str(a.get("value", a.get("description", "")))
                                         for a in message["params"]["args"]))
        elif message.get("method") == "Runtime.exceptionThrown":
            self.console.append("exception: " + json.dumps(message["params"]["exceptionDetails"])[:500])

    def call(self, method, session=None, timeout=60, **params):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        os.write(self.write_end, json.dumps(message).encode() + b"\0")
        end = time.monotonic() + timeout
        while True:
            reply = self._read_message(max(0.0, end - time.monotonic()))
            if reply is None:
                raise AssertionError(f"no answer to {method}")
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise AssertionError(f"{method}: {reply['error']}")
                return reply.get("result", {})
            self._keep_event(reply)

    def page(self, method, **params):
        return self.call(method, session=self.session, **params)

    def pump(self, seconds=0.0):
        """Reads the events that arrived meanwhile."""
        end = time.monotonic() + seconds
        while True:
            message = self._read_message(max(0.0, end - time.monotonic()))
            if message is None:
                return
            self._keep_event(message)

    def open(self, url):
        """Navigates, and returns once the page has loaded."""
        self.pump()
        start = len(self.events)
        self.page("Page.navigate", url=url)

        def loaded():
            self.pump(0.1)
            return any(event.get("method") == "Page.loadEventFired" for event in self.events[start:])
        wait_until(loaded, f"{url} to load")

    def evaluate(self, expression):
        result = self.page("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise AssertionError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def state(self):
        """The loader's word on the program: running, failed, ended, or None
        while it loads."""
        try:
            return self.evaluate("window.kelvaroState || null")
        except AssertionError:
            return None

    def wait_running(self, timeout=90):
        state = wait_until(lambda: (lambda s: s if s in ("running", "failed") else None)(self.state()),
                           "the program to start", timeout)
        if state != "running":
            raise AssertionError("the page says: " + self.evaluate("document.getElementById('status').innerText"))

    def screenshot(self):
        data = self.page("Page.captureScreenshot", format="png")["data"]
        return Image.open(io.BytesIO(base64.b64decode(data))).convert("RGB")

    def stable_screenshot(self, what="the page to stop changing"):
        """A screenshot once two in a row agree."""
        from PIL import ImageChops
        previous = [self.screenshot()]

        def stable():
            time.sleep(0.1)
            shot = self.screenshot()
            same = ImageChops.difference(shot, previous[0]).getbbox() is None
            previous[0] = shot
            return shot if same else None
        return wait_until(stable, what)

    KEYS = {
        "Right": ("ArrowRight", 39), "Left": ("ArrowLeft", 37), "Up": ("ArrowUp", 38), "Down": ("ArrowDown", 40),
        "Next": ("PageDown", 34), "Prior": ("PageUp", 33), "Home": ("Home", 36), "End": ("End", 35),
        "Tab": ("Tab", 9), "Enter": ("Enter", 13),
    }

    def press(self, key):
        name, code = self.KEYS[key]
        for kind in ("rawKeyDown", "keyUp"):
            self.page("Input.dispatchKeyEvent", type=kind, key=name, code=name,
                      windowsVirtualKeyCode=code, nativeVirtualKeyCode=code)

    def click(self, x, y):
        self.page("Input.dispatchMouseEvent", type="mouseMoved", x=x, y=y)
        for kind in ("mousePressed", "mouseReleased"):
            self.page("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)

    def finger(self, kind, place=None):
        """One finger's touchStart or touchMove at place, or its touchEnd or
        touchCancel (as the system sends when it takes the touch back)."""
        points = [{"x": place[0], "y": place[1]}] if place else []
        self.page("Input.dispatchTouchEvent", type=kind, touchPoints=points)

    def touch_drag(self, start, end, steps=10):
        self.finger("touchStart", start)
        for place in along(start, end, steps):
            self.finger("touchMove", place)
            time.sleep(0.02)
        self.finger("touchEnd")

    def mouse_drag(self, start, end, steps=5):
        """The left button pressed at start, moved to end and let go there."""
        def mouse(kind, place, button="left"):
            self.page("Input.dispatchMouseEvent", type=kind, x=place[0], y=place[1], button=button,
                      buttons=1 if button == "left" else 0, clickCount=1)
        mouse("mouseMoved", start, button="none")
        mouse("mousePressed", start)
        for place in along(start, end, steps):
            mouse("mouseMoved", place)
        mouse("mouseReleased", end)

    def tap(self, x, y):
        self.finger("touchStart", (x, y))
        self.finger("touchEnd")

    # The page's drawn canvases: one WebGL canvas in the page with Qt 6.4,
    # a 2D canvas per window inside the screen's shadow tree with later Qts.
    CANVASES = ("(() => { const all = []; const walk = (root) => {"
                " for (const element of root.querySelectorAll('*')) {"
                " if (element instanceof HTMLCanvasElement && element.width > 0) all.push(element);"
                " if (element.shadowRoot) walk(element.shadowRoot); } };"
                " walk(document); return all; })()")

    def lose_drawing_context(self):
        """Takes the canvases' drawing context away, as a browser does when a
        tablet sleeps. A WebGL context is lost for real; a 2D context has no
        way to be lost on request, so its canvas is emptied and told, as the
        browser does."""
        self.evaluate(f"""(() => {{
            const canvases = {self.CANVASES};
            const gl = canvases.map(canvas => canvas.getContext('webgl')).filter(Boolean);
            if (gl.length) {{
                window.lossOf = gl.map(context => context.getExtension('WEBGL_lose_context'));
                lossOf.forEach(loss => loss.loseContext());
                window.giveBack = () => lossOf.forEach(loss => loss.restoreContext());
                return;
            }}
            for (const canvas of canvases) {{
                canvas.dispatchEvent(new Event('contextlost'));
                const context = canvas.getContext('2d');
                context.setTransform(1, 0, 0, 1, 0, 0);
                context.clearRect(0, 0, canvas.width, canvas.height);
            }}
            window.giveBack = () => canvases.forEach(canvas => canvas.dispatchEvent(new Event('contextrestored')));
        }})()""")

    def give_drawing_context_back(self):
        self.evaluate("giveBack()")

    def wipe_canvases(self):
        """Paints the canvases black behind the program's back, as a browser
        may drop a hidden page's pixels."""
        self.evaluate(f"""(() => {{
            for (const canvas of {self.CANVASES}) {{
                const gl = canvas.getContext('webgl');
                if (gl) {{
                    gl.clearColor(0, 0, 0, 1);
                    gl.clear(gl.COLOR_BUFFER_BIT);
                    continue;
                }}
                const context = canvas.getContext('2d');
                context.setTransform(1, 0, 0, 1, 0, 0);
                context.fillStyle = 'black';
                context.fillRect(0, 0, canvas.width, canvas.height);
            }}
        }})()""")

    def frames_during(self, act, seconds):
        """The frames that the page showed while act() and the next seconds
        ran, as the browser's screencast delivers them."""
        self.pump()
        start = len(self.events)
        self.page("Page.startScreencast", format="png", everyNthFrame=1)
        act()
        end = time.monotonic() + seconds
        acked = start
        while time.monotonic() < end:
            self.pump(0.02)
            for event in self.events[acked:]:
                if event.get("method") == "Page.screencastFrame":
                    self.page("Page.screencastFrameAck", sessionId=event["params"]["sessionId"])
            acked = len(self.events)
        self.page("Page.stopScreencast")
        return [Image.open(io.BytesIO(base64.b64decode(event["params"]["data"]))).convert("RGB")
                for event in self.events[start:] if event.get("method") == "Page.screencastFrame"]

    def requested_urls(self):
        self.pump()
        return [event["params"]["request"]["url"] for event in self.events
                if event.get("method") == "Network.requestWillBeSent"]


# The page's offline stores, by name: the address and the unpacked size of
# every file each holds.
STORED_FILES = ("(async () => { const stores = {}; for (const name of await caches.keys()) {"
                " const cache = await caches.open(name); const files = {};"
                " for (const request of await cache.keys())"
                " files[request.url] = (await (await cache.match(request)).arrayBuffer()).byteLength;"
                " stores[name] = files; } return stores; })()")


def wait_offline_copy(browser, timeout=60):
    """Waits until the page's offline copy is complete: its service worker
    has stored every file and taken over."""
    wait_until(lambda: browser.evaluate(
        "navigator.serviceWorker.getRegistration().then(r => !!(r && r.active && r.active.state === 'activated'))"),
        "the offline copy", timeout)
