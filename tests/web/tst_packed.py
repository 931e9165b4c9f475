"""The page's packed copies: its larger files lie beside themselves packed
with brotli and with gzip, and unpack to themselves. Debian's Apache, with
the folder's own .htaccess, sends a browser that takes brotli the brotli
copy and one that takes only gzip the gzip copy, each with the file's own
type and Vary: Accept-Encoding; without mod_rewrite it packs each file on
the way instead. Through Apache with brotli, through Apache with gzip
alone, and through a server that packs nothing, the page starts in
Chromium, gets its code in the form it was offered, and keeps an offline
copy of the unpacked files."""

import gzip
import json
import re
import subprocess
import sys
import unittest
import urllib.request
from pathlib import Path

from pages import STORED_FILES, SUB_PATH, Chromium, Server, wait_offline_copy
from webservers import APACHE_MODULES, Apache

PAGE = Path(sys.argv.pop(1)).resolve()

TYPES = {".wasm": "application/wasm", ".js": "text/javascript", ".css": "text/css", ".html": "text/html"}
LARGEST = ("kelvaro.wasm", "kelvaro.js")
BROTLI_AND_GZIP = "gzip, deflate, br, zstd"
GZIP_ALONE = "gzip, deflate"


def packed_files():
    """The files of the folder that have packed copies beside them."""
    return sorted(path.with_suffix("").name for path in PAGE.glob("*.br"))


def unbrotli(data):
    return subprocess.run(["brotli", "--decompress", "--stdout"], input=data, capture_output=True,
                          check=True).stdout


def get(url, accept=None):
    request = urllib.request.Request(url, headers={"Accept-Encoding": accept} if accept else {})
    with urllib.request.urlopen(request, timeout=30) as answer:
        return answer.headers, answer.read()


class PackedCopies(unittest.TestCase):
    def test_largest_files_have_both_copies_which_unpack_to_them(self):
        self.assertLessEqual(set(LARGEST), set(packed_files()))
        for name in packed_files():
            with self.subTest(name=name):
                original = (PAGE / name).read_bytes()
                self.assertEqual(unbrotli((PAGE / f"{name}.br").read_bytes()), original)
                self.assertEqual(gzip.decompress((PAGE / f"{name}.gz").read_bytes()), original)
                self.assertLess((PAGE / f"{name}.br").stat().st_size, (PAGE / f"{name}.gz").stat().st_size)

    def test_apache_sends_the_copy_the_browser_takes(self):
        with Apache({SUB_PATH: PAGE}) as apache:
            for name in packed_files():
                url = apache.origin + SUB_PATH + name
                for accept, encoding, body in ((BROTLI_AND_GZIP, "br", f"{name}.br"), (GZIP_ALONE, "gzip", f"{name}.gz"),
                                               (None, None, name)):
                    with self.subTest(name=name, accept=accept):
                        headers, data = get(url, accept)
                        self.assertEqual(headers["Content-Encoding"], encoding)
                        self.assertEqual(data, (PAGE / body).read_bytes())
                        self.assertEqual(headers["Content-Type"].split(";")[0], TYPES[Path(name).suffix])
                        if encoding:
                            self.assertIn("Accept-Encoding", headers.get("Vary", ""))
                        self.assertEqual(headers["X-Content-Type-Options"], "nosniff")
                        self.assertEqual(headers["Cache-Control"], "no-cache" if name == "sw.js" else None)

    def test_apache_without_rewrite_packs_on_the_way(self):
        modules = tuple(module for module in APACHE_MODULES if module != "rewrite")
        with Apache({SUB_PATH: PAGE}, modules) as apache:
            headers, data = get(apache.origin + SUB_PATH + "kelvaro.wasm", BROTLI_AND_GZIP)
            self.assertEqual(headers["Content-Encoding"], "gzip")
            self.assertEqual(headers["Content-Type"], "application/wasm")
            self.assertEqual(gzip.decompress(data), (PAGE / "kelvaro.wasm").read_bytes())

    def starts_and_keeps_the_unpacked_copy(self, url, accept, sent):
        listed = json.loads(re.search(r"const files = (\{.*\});", (PAGE / "sw.js").read_text()).group(1))
        with Chromium() as browser:
            if accept:
                browser.page("Network.enable")
                browser.page("Network.setExtraHTTPHeaders", headers={"Accept-Encoding": accept})
            browser.open(url)
            browser.wait_running()
            code = browser.evaluate(f"performance.getEntriesByName('{url}kelvaro.wasm')[0].encodedBodySize")
            self.assertEqual(code, (PAGE / sent).stat().st_size, "the code came in another form")
            wait_offline_copy(browser)
            stored = browser.evaluate(STORED_FILES)
            self.assertEqual(len(stored), 1, sorted(stored))
            sizes = next(iter(stored.values()))
            self.assertEqual(sorted(sizes), sorted(url + (name if name != "./" else "") for name in listed))
            for name in listed:
                self.assertEqual(sizes[url + (name if name != "./" else "")],
                                 (PAGE / (name if name != "./" else "index.html")).stat().st_size, name)

    def test_page_through_apache_with_brotli(self):
        with Apache({SUB_PATH: PAGE}) as apache:
            self.starts_and_keeps_the_unpacked_copy(apache.origin + SUB_PATH, None, "kelvaro.wasm.br")

    def test_page_through_apache_with_gzip_alone(self):
        with Apache({SUB_PATH: PAGE}) as apache:
            self.starts_and_keeps_the_unpacked_copy(apache.origin + SUB_PATH, GZIP_ALONE, "kelvaro.wasm.gz")

    def test_page_through_a_server_that_packs_nothing(self):
        with Server(PAGE) as server:
            self.starts_and_keeps_the_unpacked_copy(server.url, None, "kelvaro.wasm")


if __name__ == "__main__":
    unittest.main(verbosity=2)
