"""What the page keeps in the browser and sends, for the data protection
sheet (docs/datenschutz.md): a session in Debian's Chromium (the first view,
keys, Info, Zurück, Ende) asks the server only for files of the page's
folder, with GET and nothing in the request; the page sets no cookie and
keeps nothing in the site's local or session storage or in IndexedDB; its
one store in Cache Storage holds the files of the offline copy and nothing
else, of the size that the sheet gives."""

import json
import re
import sys
import unittest
from pathlib import Path
from urllib.parse import urlsplit

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "realwindow"))

from pages import FORM, STORED_FILES, SUB_PATH, Chromium, Server, on_page, wait_offline_copy, wait_until  # noqa: E402
from views import BACK_BUTTON, END_BUTTON, INFO_BUTTON, START, Views  # noqa: E402

PAGE = Path(sys.argv.pop(1))
RESOURCES = Path(sys.argv.pop(1))
SHEET = Path(sys.argv.pop(1))


def sheet_bound():
    """The bound the sheet gives for the offline copy's size: "weniger als
    15 MB", in bytes. A bound rather than the size itself holds for the
    builds of every release's Qt."""
    bounds = re.findall(r"weniger als (\d+) MB", SHEET.read_text(encoding="utf-8"))
    if len(bounds) != 1:
        raise AssertionError(f"{SHEET} gives {len(bounds)} bounds in MB, not one")
    return int(bounds[0]) * 1_000_000


class Privacy(unittest.TestCase):
    def test_session_keeps_and_sends_nothing_but_the_offline_copy(self):
        views = Views(RESOURCES)
        with Server(PAGE) as server, Chromium() as browser:
            browser.open(server.url)
            browser.wait_running()
            wait_until(lambda: views.shows(browser.screenshot(), FORM, START), "the first view")
            for key in ("Right", "Next", "End", "Home"):
                browser.press(key)
            browser.click(*on_page(INFO_BUTTON))
            wait_until(lambda: views.shows_info(browser.screenshot(), FORM), "the info page")
            browser.click(*on_page(BACK_BUTTON))
            wait_offline_copy(browser)
            browser.click(*on_page(END_BUTTON))
            wait_until(lambda: browser.state() == "ended", "the end")
            browser.pump(1)

            sent = [event["params"]["request"] for event in browser.events
                    if event.get("method") == "Network.requestWillBeSent"]
            self.assertTrue(sent)
            for request in sent:
                if request["url"].startswith(("data:", "blob:")):
                    continue
                self.assertEqual(request["method"], "GET", request["url"])
                self.assertFalse(request.get("hasPostData"), request["url"])
                self.assertTrue(request["url"].startswith(server.url), request["url"])
            self.assertFalse([event for event in browser.events
                              if event.get("method") in ("Network.webSocketCreated", "Network.eventSourceMessageReceived")])
            for path in server.requests:
                address = urlsplit(path)
                self.assertEqual(address.query, "", path)
                name = address.path[len(SUB_PATH):] or "index.html"
                self.assertTrue(address.path.startswith(SUB_PATH) and (PAGE / name).is_file(),
                                f"asked for what is no file of the page: {path}")

            self.assertEqual(browser.page("Network.getCookies", urls=[server.url])["cookies"], [])
            self.assertEqual(browser.evaluate("document.cookie"), "")
            self.assertEqual(browser.evaluate("[localStorage.length, sessionStorage.length]"), [0, 0])
            self.assertEqual(browser.evaluate("indexedDB.databases().then(all => all.map(d => d.name))"), [])

            stores = browser.evaluate(STORED_FILES)
            self.assertEqual(len(stores), 1, sorted(stores))
            name, files = next(iter(stores.items()))
            self.assertTrue(name.startswith("kelvaro-") and name.endswith(server.url), name)
            listed = json.loads(re.search(r"const files = (\{.*\});", (PAGE / "sw.js").read_text()).group(1))
            self.assertEqual(sorted(files), sorted(server.url + (n if n != "./" else "") for n in listed))
            self.assertLess(sum(files.values()), sheet_bound(), "the offline copy's size")
            registrations = browser.evaluate(
                "navigator.serviceWorker.getRegistrations().then(all => all.map(r => r.scope))")
            self.assertEqual(registrations, [server.url])


if __name__ == "__main__":
    unittest.main(verbosity=2)
