"""The page on nginx with the configuration block of the guide for school IT
(docs/installieren.md), taken from the guide itself: nginx runs it in the
foreground on a free loopback port with a prefix of its own, the block's
folder being the built page. Every file of the folder comes with its type,
the two security headers, packed with gzip where the browser takes it and
the type is one of the program's, and sw.js is looked at anew on each visit;
the sub-path without its slash leads to the page. In Chromium the page
starts, compiles its code while it arrives, keeps its offline copy whole,
and starts from it once nginx has stopped."""

import gzip
import json
import re
import signal
import socket
import subprocess
import sys
import tempfile
import unittest
import urllib.error
import urllib.request
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "realwindow"))

from pages import FORM, STORED_FILES, Chromium, wait_offline_copy, wait_until  # noqa: E402
from webservers import free_port  # noqa: E402
from views import START, Views  # noqa: E402

PAGE = Path(sys.argv.pop(1)).resolve()
RESOURCES = Path(sys.argv.pop(1))
GUIDE = Path(sys.argv.pop(1))
NGINX = "/usr/sbin/nginx"
BROTLI_MODULE = Path("/usr/lib/nginx/modules/ngx_http_brotli_static_module.so")
# The guide's line that a server with the brotli module takes in.
BROTLI_LINE = "# brotli_static on;"

TYPES = {
    ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json",
    ".js": ("application/javascript", "text/javascript"),
    ".html": "text/html",
    ".css": "text/css",
    ".png": "image/png",
    ".txt": "text/plain",
}
PACKED = (".wasm", ".webmanifest", ".js", ".html", ".css")
COMPILES = ("window.compiled = []; for (const name of ['compile', 'compileStreaming']) {"
            " const original = WebAssembly[name];"
            " WebAssembly[name] = function () { compiled.push(name); return original.apply(this, arguments); }; }")

def guide_block():
    """The guide's one nginx block, its sub-path and its folder."""
    blocks = re.findall(r"^```nginx\n(.*?)^```$", GUIDE.read_text(encoding="utf-8"), re.M | re.S)
    if len(blocks) != 1:
        raise AssertionError(f"{GUIDE} has {len(blocks)} nginx blocks, not one")
    block = blocks[0]
    sub_path = re.search(r"^\s*location\s+(/\S*/)\s*\{", block, re.M).group(1)
    folder = re.search(r"^\s*alias\s+(/\S*/);", block, re.M).group(1)
    return block, sub_path, folder


class NoRedirect(urllib.request.HTTPRedirectHandler):
    def redirect_request(self, *args):
        return None


class Nginx:
    """nginx in the foreground, one process, with the guide's block in a
    server of its own; everything it writes goes into a folder of its own."""

    def __init__(self, block, modules=()):
        self.scratch = tempfile.TemporaryDirectory(prefix="nginx-")
        prefix = Path(self.scratch.name)
        self.error_log = prefix / "error.log"
        self.port = free_port()
        temps = "\n".join(f"    {kind}_temp_path {prefix / kind};"
                          for kind in ("client_body", "proxy", "fastcgi", "uwsgi", "scgi"))
        self.conf = prefix / "nginx.conf"
        loads = "".join(f"load_module {module};\n" for module in modules)
        self.conf.write_text(f"""{loads}daemon off;
master_process off;
pid {prefix / "nginx.pid"};
error_log {self.error_log} warn;
events {{}}
http {{
    include /etc/nginx/mime.types;
    default_type application/octet-stream;
    access_log {prefix / "access.log"};
{temps}
    server {{
        listen 127.0.0.1:{self.port};
        server_name localhost;
{block}
    }}
}}
""")
        self.prefix = prefix
        self.origin = f"http://127.0.0.1:{self.port}"

    def __enter__(self):
        check = subprocess.run([NGINX, "-t", "-p", str(self.prefix), "-e", str(self.error_log), "-c", str(self.conf)],
                               capture_output=True, text=True)
        if check.returncode != 0:
            raise AssertionError(f"nginx refuses the configuration:\n{check.stderr}")
        self.process = subprocess.Popen([NGINX, "-p", str(self.prefix), "-e", str(self.error_log), "-c", str(self.conf)],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)

        def listening():
            if self.process.poll() is not None:
                raise AssertionError(f"nginx ended: {self.process.stderr.read()} {self.error_log.read_text()}")
            with socket.socket() as probe:
                return probe.connect_ex(("127.0.0.1", self.port)) == 0
        wait_until(listening, "nginx to listen")
        return self

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGQUIT)
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    def __exit__(self, *exc):
        self.stop()
        self.process.stderr.close()
        self.scratch.cleanup()


class PageOnNginx(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.block, cls.sub_path, folder = guide_block()
        cls.served = cls.block.replace(folder, str(PAGE) + "/")
        cls.server = Nginx(cls.served).__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.server.__exit__()

    def get(self, path, packed=False):
        request = urllib.request.Request(self.server.origin + path,
                                         headers={"Accept-Encoding": "gzip"} if packed else {})
        try:
            with urllib.request.build_opener(NoRedirect).open(request, timeout=30) as answer:
                return answer.status, answer.headers, answer.read()
        except urllib.error.HTTPError as error:
            return error.code, error.headers, error.read()

    def test_block_serves_the_built_folder(self):
        self.assertNotIn(str(PAGE), self.block, "the guide names this machine's folder")
        self.assertIn(str(PAGE), self.server.conf.read_text())

    def test_every_file_with_its_type_and_headers(self):
        files = [path for path in PAGE.rglob("*") if path.is_file() and path.suffix in TYPES]
        self.assertGreater(len(files), 10)
        for path in files:
            name = path.relative_to(PAGE).as_posix()
            with self.subTest(name=name):
                status, headers, body = self.get(self.sub_path + name)
                self.assertEqual(status, 200)
                self.assertEqual(body, path.read_bytes())
                kind = headers["Content-Type"].split(";")[0]
                expected = TYPES[path.suffix]
                self.assertIn(kind, expected if isinstance(expected, tuple) else (expected,))
                self.assertEqual(headers["X-Content-Type-Options"], "nosniff")
                self.assertEqual(headers["Content-Security-Policy"], "frame-ancestors 'self'")
                self.assertIsNone(headers["Content-Encoding"], "packed though the browser did not ask")
                if name == "sw.js":
                    self.assertEqual(headers["Cache-Control"], "no-cache")
                else:
                    self.assertIsNone(headers["Cache-Control"])

    def test_packed_where_asked(self):
        for path in sorted(PAGE.iterdir()):
            if not path.is_file() or path.suffix not in TYPES:
                continue
            with self.subTest(name=path.name):
                status, headers, body = self.get(self.sub_path + path.name, packed=True)
                self.assertEqual(status, 200)
                if path.suffix in PACKED:
                    self.assertEqual(headers["Content-Encoding"], "gzip")
                    self.assertEqual(gzip.decompress(body), path.read_bytes())
                    packed_copy = path.with_name(path.name + ".gz")
                    if packed_copy.exists():
                        self.assertEqual(body, packed_copy.read_bytes(), "not the folder's packed copy")
                    self.assertIn("Accept-Encoding", headers.get("Vary", ""))
                    if path.suffix == ".wasm":
                        self.assertLess(len(body), path.stat().st_size / 3, "the program's code hardly shrank")
                else:
                    self.assertIsNone(headers["Content-Encoding"])
                    self.assertEqual(body, path.read_bytes())
                self.assertEqual(headers["X-Content-Type-Options"], "nosniff")

    def test_brotli_copies_with_the_module(self):
        self.assertIn(BROTLI_LINE, self.block)
        self.assertTrue(BROTLI_MODULE.exists(), f"{BROTLI_MODULE} is missing: install libnginx-mod-http-brotli-static")
        copies = sorted(PAGE.glob("*.br"))
        self.assertTrue(copies, "the folder has no brotli copies")
        with Nginx(self.served.replace(BROTLI_LINE, BROTLI_LINE.lstrip("# ")), [BROTLI_MODULE]) as server:
            for copy in copies:
                with self.subTest(name=copy.name):
                    request = urllib.request.Request(server.origin + self.sub_path + copy.stem,
                                                     headers={"Accept-Encoding": "gzip, br"})
                    with urllib.request.urlopen(request, timeout=30) as answer:
                        self.assertEqual(answer.headers["Content-Encoding"], "br")
                        self.assertIn("Accept-Encoding", answer.headers.get("Vary", ""))
                        self.assertEqual(answer.read(), copy.read_bytes())
                        expected = TYPES[Path(copy.stem).suffix]
                        self.assertIn(answer.headers["Content-Type"].split(";")[0],
                                      expected if isinstance(expected, tuple) else (expected,))

    def test_sub_path_gives_the_page(self):
        status, headers, body = self.get(self.sub_path)
        self.assertEqual(status, 200)
        self.assertEqual(body, (PAGE / "index.html").read_bytes())
        self.assertEqual(headers["Content-Security-Policy"], "frame-ancestors 'self'")
        status, headers, _ = self.get(self.sub_path.rstrip("/"))
        self.assertIn(status, (301, 302, 308))
        self.assertTrue(headers["Location"].endswith(self.sub_path), headers["Location"])

    def test_page_starts_and_keeps_its_offline_copy(self):
        listed = json.loads(re.search(r"const files = (\{.*\});", (PAGE / "sw.js").read_text()).group(1))
        views = Views(RESOURCES)
        with Nginx(self.served) as server, Chromium() as browser:
            url = server.origin + self.sub_path
            browser.page("Page.addScriptToEvaluateOnNewDocument", source=COMPILES)
            browser.open(url)
            browser.wait_running()
            wait_until(lambda: views.shows(browser.screenshot(), FORM, START), "the first view")
            self.assertEqual(browser.evaluate("compiled"), ["compileStreaming"])
            wait_offline_copy(browser)
            stored = browser.evaluate(STORED_FILES)
            self.assertEqual(len(stored), 1, "not one store")
            sizes = next(iter(stored.values()))
            self.assertEqual(sorted(sizes), sorted(url + (name if name != "./" else "") for name in listed))
            for name in listed:
                path = PAGE / (name if name != "./" else "index.html")
                self.assertEqual(sizes[url + (name if name != "./" else "")], path.stat().st_size, name)

            server.stop()
            browser.open(url)
            browser.wait_running()
            wait_until(lambda: views.shows(browser.screenshot(), FORM, START), "the first view from the copy")


if __name__ == "__main__":
    unittest.main(verbosity=2)
