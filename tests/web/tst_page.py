"""What the page does beyond the desktop program, in Debian's Chromium: the
German loading screen with its progress, a German message instead of a blank
page when a file cannot be loaded, a start where the server gives .wasm the
wrong type, no request outside the page's own folder, a strict policy that
the page keeps, a second visit with no network, Ende with a way to start
again, touch on a tablet, the page inside an iframe of the same server, and
the same first view on every load."""

import shutil
import sys
import tempfile
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "realwindow"))

from pages import Chromium, Server, wait_until  # noqa: E402
from views import (BACK_BUTTON, END_BUTTON, INFO_BUTTON, INFO_PICTURE, INFO_VISIBLE_ROWS, LAYOUT, Views,  # noqa: E402
                   differs)

PAGE = Path(sys.argv.pop(1))
RESOURCES = Path(sys.argv.pop(1))
SCREENSHOTS = Path(sys.argv.pop(1))

# ScrollBar1 inside Panel1, and its thumb at pixel 730 of 0 to 3000.
# The form stands in the middle of the browser's page (1280 x 800 CSS
# pixels), as Qt centres it; places in it are moved there.
FORM = (1280 // 2 - LAYOUT[2] // 2, 800 // 2 - LAYOUT[3] // 2)


def on_page(place):
    return (FORM[0] + place[0], FORM[1] + place[1])


END_BUTTON, INFO_BUTTON, BACK_BUTTON = on_page(END_BUTTON), on_page(INFO_BUTTON), on_page(BACK_BUTTON)
BAR = on_page((8 + 3, 8 + 298))
BAR_SIZE = (1031, 17)
RIGHT_ARROW = (BAR[0] + BAR_SIZE[0] - 8, BAR[1] + 8)
# The info page's vertical scroll bar: a point of its trough below the
# thumb, and the picture's first row at the bottom of its range.
INFO_TROUGH = on_page((8 + 40 + 855, 8 + 16 + 600))
INFO_BOTTOM = 970 - INFO_VISIBLE_ROWS


def thumb_centre(p):
    """Where the scroll bar's thumb is at pixel p: the trough lies between
    the two arrow buttons, and the thumb is as wide as the bar is high."""
    trough = BAR_SIZE[0] - 2 * BAR_SIZE[1]
    thumb = BAR_SIZE[1]
    return (BAR[0] + BAR_SIZE[1] + round((trough - thumb) * p / 3000) + thumb // 2, BAR[1] + BAR_SIZE[1] // 2)


class Page(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        SCREENSHOTS.mkdir(parents=True, exist_ok=True)
        cls.views = Views(RESOURCES)

    def text(self, browser, element):
        return browser.evaluate(f"document.getElementById('{element}').textContent")

    def visible(self, browser, element):
        return browser.evaluate(f"!document.getElementById('{element}').hidden")

    def shows(self, browser, p):
        def view():
            shot = browser.screenshot()
            return shot if self.views.shows(shot, FORM, p) else None
        return wait_until(view, f"the view at pixel {p}")

    def test_loading_screen_shows_progress(self):
        with Server(PAGE) as server, Chromium() as browser:
            server.wasm_seconds = 4
            browser.open(server.url)
            wait_until(lambda: browser.evaluate("document.readyState") == "complete", "the page")
            self.assertEqual(self.text(browser, "message"), "Kelvaro wird geladen …")
            self.assertTrue(self.visible(browser, "status"))
            shot = browser.screenshot()
            self.assertGreater(len(set(shot.getdata())), 3, "the loading screen is blank")
            progress = wait_until(lambda: (lambda v: v if 0 < v < 1 else None)(
                browser.evaluate("document.getElementById('progress').value")), "progress")
            self.assertLess(progress, 1)
            browser.wait_running()
            self.shows(browser, 730)
            self.assertFalse(self.visible(browser, "status"))

    def test_missing_files_get_a_german_message(self):
        for missing, text in (("kelvaro.wasm", "Die Datei kelvaro.wasm konnte nicht geladen werden"),
                              ("kelvaro.js", "Die Datei kelvaro.js konnte nicht geladen werden.")):
            with self.subTest(missing=missing), Server(PAGE) as server, Chromium() as browser:
                server.missing.add(missing)
                browser.open(server.url)
                wait_until(lambda: browser.state() == "failed", "the page to give up")
                self.assertIn(text, self.text(browser, "message"))
                self.assertTrue(self.visible(browser, "advice"))
                self.assertTrue(self.visible(browser, "again"))
                self.assertEqual(self.text(browser, "again"), "Neu laden")

    def test_wrong_wasm_type_still_starts(self):
        with Server(PAGE, wasm_type="application/octet-stream") as server, Chromium() as browser:
            browser.open(server.url)
            browser.wait_running()
            self.shows(browser, 730)

    def test_every_request_stays_in_the_folder(self):
        with Server(PAGE) as server, Chromium() as browser:
            browser.open(server.url)
            browser.wait_running()
            self.shows(browser, 730)
            browser.pump(1)
            urls = browser.requested_urls()
            self.assertIn(server.url + "kelvaro.wasm", urls)
            outside = [url for url in urls if not url.startswith(server.url) and not url.startswith(("data:", "blob:"))]
            self.assertEqual(outside, [], "requests outside the page's folder")

    def test_page_keeps_its_own_strict_policy(self):
        """The page's policy allows no inline script or style and no
        evaluated code, and the program runs without breaking it: the style
        sheets that Qt writes into the page pass by their digests alone."""
        with Server(PAGE) as server, Chromium() as browser:
            browser.page("Page.addScriptToEvaluateOnNewDocument", source=(
                "window.violations = []; document.addEventListener('securitypolicyviolation', "
                "event => violations.push(event.violatedDirective + ' ' + event.blockedURI));"))
            browser.open(server.url)
            browser.wait_running()
            self.shows(browser, 730)
            policy = browser.evaluate(
                "document.querySelector('meta[http-equiv=\"Content-Security-Policy\"]').content")
            for loophole in ("'unsafe-inline'", "'unsafe-eval'", "'unsafe-hashes'", "*"):
                self.assertNotIn(loophole, policy)
            self.assertEqual(browser.evaluate("window.violations"), [])

    def test_second_visit_works_offline_and_the_same(self):
        with Server(PAGE) as server, Chromium() as browser:
            browser.open(server.url)
            browser.wait_running()
            first = self.shows(browser, 730)
            # The offline copy is complete once the service worker is active.
            wait_until(lambda: browser.evaluate(
                "navigator.serviceWorker.getRegistration().then(r => !!(r && r.active && r.active.state === 'activated'))"),
                "the offline copy")
            server.offline = True
            asked = len(server.requests)
            browser.open(server.url)
            browser.wait_running()
            again = self.shows(browser, 730)
            box = FORM + on_page(LAYOUT[2:])
            self.assertIsNone(differs(first.crop(box), again.crop(box)), "the second visit looks different")
            self.assertTrue(all(path.endswith("sw.js") for path in server.requests[asked:]),
                            f"offline, the page still asked the server for {server.requests[asked:]}")

    def test_new_version_replaces_the_old(self):
        with tempfile.TemporaryDirectory() as folder:
            served = Path(folder) / "page"
            shutil.copytree(PAGE, served)
            with Server(served) as server, Chromium() as browser:
                browser.open(server.url)
                browser.wait_running()
                wait_until(lambda: browser.evaluate(
                    "navigator.serviceWorker.getRegistration().then(r => !!(r && r.active))"), "the offline copy")
                index = served / "index.html"
                index.write_text(index.read_text().replace("<title>Kelvaro</title>", "<title>Kelvaro 2</title>"))
                worker = served / "sw.js"
                worker.write_text(worker.read_text().replace('const version = "', 'const version = "2'))
                # The visit after the server got the new version shows it.
                browser.open(server.url)
                wait_until(lambda: browser.evaluate("document.title") == "Kelvaro 2", "the new version", timeout=60)
                browser.wait_running()

    def test_ende_says_so_and_starts_again(self):
        with Server(PAGE) as server, Chromium() as browser:
            browser.open(server.url)
            browser.wait_running()
            self.shows(browser, 730)
            browser.click(*END_BUTTON)
            wait_until(lambda: browser.state() == "ended", "the end")
            self.assertEqual(self.text(browser, "message"), "Kelvaro wurde beendet.")
            self.assertFalse(browser.evaluate("document.getElementById('screen').checkVisibility()"))
            self.assertEqual(self.text(browser, "again"), "Neu starten")
            browser.evaluate("document.getElementById('again').click()")
            wait_until(lambda: browser.state() is None or browser.state() == "running", "the restart")
            browser.wait_running()
            self.shows(browser, 730)

    def test_touch_drags_the_thumb_and_taps_controls(self):
        with Server(PAGE) as server, Chromium(touch=True) as browser:
            browser.open(server.url)
            browser.wait_running()
            before = self.shows(browser, 730)
            start = thumb_centre(730)
            browser.touch_drag(start, (start[0] + 300, start[1]))
            moved = wait_until(lambda: (lambda shot: shot if differs(shot, before) else None)(browser.screenshot()),
                               "the thumb to move")
            self.assertFalse(self.views.shows(moved, FORM, 730), "the drag did not move the view")
            browser.press("Home")
            self.shows(browser, 0)
            browser.tap(*RIGHT_ARROW)
            self.shows(browser, 1)
            browser.tap(BAR[0] + 900, BAR[1] + 8)
            self.shows(browser, 11)
            browser.tap(*INFO_BUTTON)
            wait_until(lambda: self.views.shows_info(browser.screenshot(), FORM), "the info page after a tap")
            # Two quick taps neither zoom the page nor move it.
            browser.tap(*BACK_BUTTON)
            browser.tap(*BACK_BUTTON)
            time.sleep(1)
            self.assertEqual(browser.evaluate("[visualViewport.scale, scrollX, scrollY]"), [1, 0, 0])

    def test_info_page_glides_without_blocking(self):
        """A click in the info page's trough moves the picture down by a
        page in steps with pauses between them; the browser shows the steps
        on their way, which it could not if the pauses blocked it."""
        with Server(PAGE) as server, Chromium() as browser:
            browser.open(server.url)
            browser.wait_running()
            browser.click(*INFO_BUTTON)
            top = wait_until(lambda: (lambda shot: shot if self.views.shows_info(shot, FORM) else None)(
                browser.screenshot()), "the info page")
            box = on_page(INFO_PICTURE) + on_page((INFO_PICTURE[0] + 800, INFO_PICTURE[1] + INFO_VISIBLE_ROWS))
            bottom = self.views.info.crop((0, INFO_BOTTOM, 800, INFO_BOTTOM + INFO_VISIBLE_ROWS))
            frames = browser.frames_during(lambda: browser.click(*INFO_TROUGH), 1.5)
            shown = [frame.crop(box) for frame in frames if frame.size == top.size]
            self.assertTrue(shown, "the browser showed no frames")
            self.assertIsNone(differs(shown[-1], bottom), "the trough click did not scroll to the bottom")
            between = [crop for crop in shown if differs(crop, top.crop(box)) and differs(crop, bottom)]
            self.assertTrue(between, "the browser showed no step between the top and the bottom")

    def test_inside_an_iframe_of_the_same_server(self):
        with Server(PAGE) as server, Chromium() as browser:
            browser.open(server.origin + "/frame.html")
            self.shows(browser, 730)

    def test_keys_need_no_click_first(self):
        with Server(PAGE) as server, Chromium() as browser:
            browser.open(server.url)
            browser.wait_running()
            self.shows(browser, 730)
            browser.press("Right")
            self.shows(browser, 731)


if __name__ == "__main__":
    unittest.main(verbosity=2)
