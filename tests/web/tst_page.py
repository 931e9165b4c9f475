"""What the page does beyond the desktop program, in Debian's Chromium: the
German loading screen with its progress, the code compiled while it arrives
where the server gives it its type, a German message instead of a blank
page when a file cannot be loaded, a start where the server gives .wasm the
wrong type, no request outside the page's own folder, a strict policy that
the page keeps, a first visit that fetches each file once, a second visit
with no network, a new version at the next visit and never a mix of two, the
browser asked to keep the offline copy, Ende with a way to start again,
touch on a tablet, the page inside an iframe of the same server, the
same first view on every load, and the German guides beside it."""

import collections
import hashlib
import json
import re
import shutil
import sys
import tempfile
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "realwindow"))

from pages import FORM, SUB_PATH, Chromium, Server, on_page, wait_offline_copy, wait_until  # noqa: E402
from views import LAST, START  # noqa: E402
from views import (BACK_BUTTON, END_BUTTON, INFO_BUTTON, INFO_PICTURE, INFO_VISIBLE_ROWS, LAYOUT, OVERVIEW,  # noqa: E402
                   Views, differs)

PAGE = Path(sys.argv.pop(1))
RESOURCES = Path(sys.argv.pop(1))
SCREENSHOTS = Path(sys.argv.pop(1))

# ScrollBar1 inside Panel1, and its thumb at pixel 730 of 0 to 3000; the
# form's places are moved to where it stands in the browser's page.
END_BUTTON, INFO_BUTTON, BACK_BUTTON = on_page(END_BUTTON), on_page(INFO_BUTTON), on_page(BACK_BUTTON)
BAR = on_page((8 + 3, 8 + 298))
BAR_SIZE = (1031, 17)
RIGHT_ARROW = (BAR[0] + BAR_SIZE[0] - 8, BAR[1] + 8)
# The info page's vertical scroll bar: a point of its trough below the
# thumb, and the picture's first row at the bottom of its range.
INFO_TROUGH = on_page((8 + 40 + 855, 8 + 16 + 600))
INFO_BOTTOM = 970 - INFO_VISIBLE_ROWS


# Records which of WebAssembly's ways to compile the page takes.
COMPILES = ("window.compiled = []; for (const name of ['compile', 'compileStreaming']) {"
            " const original = WebAssembly[name];"
            " WebAssembly[name] = function () { compiled.push(name); return original.apply(this, arguments); }; }")
STORED_WASM = "caches.match('kelvaro.wasm').then(r => r ? r.arrayBuffer().then(b => b.byteLength) : null)"


def digest(path):
    return hashlib.sha256(path.read_bytes()).hexdigest()


def renew(folder, name, change):
    """Changes a file of the page in folder as another build would, and
    names its new contents wherever the page names a file's contents: the
    program's script names its code, and the offline copy's script every
    file."""
    path = folder / name
    old = digest(path)
    path.write_bytes(change(path.read_bytes()))
    new = digest(path)
    for holder in ("kelvaro.js", "sw.js"):
        if holder != name and old.encode() in (folder / holder).read_bytes():
            renew(folder, holder, lambda text: text.replace(old.encode(), new.encode()))


def new_build(folder, *changes):
    """Makes the page in folder the next build's, with these changes of
    (file, change) and a version of its own."""
    for name, change in changes:
        renew(folder, name, change)
    worker = folder / "sw.js"
    worker.write_text(worker.read_text().replace('const version = "', 'const version = "2'))


def with_section(code):
    """The program's code with one custom section more, which changes
    nothing of what it does."""
    payload = bytes([len(b"kelvaro-next")]) + b"kelvaro-next" + b"2"
    return code + b"\0" + bytes([len(payload)]) + payload


# The next program: other code, and a script that leaves a mark.
NEXT_PROGRAM = (("kelvaro.wasm", with_section), ("kelvaro.js", lambda script: script + b"\nvar kelvaroMark = 2;\n"))


def thumb_centre(p):
    """Where the scroll bar's thumb is at pixel p: the trough lies between
    the two arrow buttons, and the thumb is as wide as the bar is high."""
    trough = BAR_SIZE[0] - 2 * BAR_SIZE[1]
    thumb = BAR_SIZE[1]
    return (BAR[0] + BAR_SIZE[1] + round((trough - thumb) * p / LAST) + thumb // 2, BAR[1] + BAR_SIZE[1] // 2)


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

    def shows_info(self, browser, what="the info page"):
        def view():
            shot = browser.screenshot()
            return shot if self.views.shows_info(shot, FORM) else None
        return wait_until(view, what)

    def test_loading_screen_shows_progress(self):
        """The progress moves while the code arrives, whether the browser
        compiles it on its way (the server gives it its type) or from its
        bytes (a wrong type)."""
        for wasm_type, way in (("application/wasm", "compileStreaming"), ("application/octet-stream", "compile")):
            with self.subTest(wasm_type=wasm_type), Server(PAGE, wasm_type=wasm_type) as server, \
                    Chromium() as browser:
                browser.page("Page.addScriptToEvaluateOnNewDocument", source=COMPILES)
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
                self.shows(browser, START)
                self.assertFalse(self.visible(browser, "status"))
                self.assertEqual(browser.evaluate("compiled"), [way])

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
            self.shows(browser, START)

    def test_every_request_stays_in_the_folder(self):
        with Server(PAGE) as server, Chromium() as browser:
            browser.open(server.url)
            browser.wait_running()
            self.shows(browser, START)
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
            self.shows(browser, START)
            policy = browser.evaluate(
                "document.querySelector('meta[http-equiv=\"Content-Security-Policy\"]').content")
            for loophole in ("'unsafe-inline'", "'unsafe-eval'", "'unsafe-hashes'", "*"):
                self.assertNotIn(loophole, policy)
            self.assertEqual(browser.evaluate("window.violations"), [])

    def test_second_visit_works_offline_and_the_same(self):
        with Server(PAGE) as server, Chromium() as browser:
            browser.open(server.url)
            browser.wait_running()
            first = self.shows(browser, START)
            wait_offline_copy(browser)
            server.offline = True
            asked = len(server.requests)
            browser.open(server.url)
            browser.wait_running()
            again = self.shows(browser, START)
            box = FORM + on_page(LAYOUT[2:])
            self.assertIsNone(differs(first.crop(box), again.crop(box)), "the second visit looks different")
            self.assertTrue(all(path.endswith("sw.js") for path in server.requests[asked:]),
                            f"offline, the page still asked the server for {server.requests[asked:]}")

    def test_first_visit_fetches_each_file_once(self):
        """The offline copy is made of what the page fetched: the server is
        asked for each file once, and the copy holds them all."""
        with Server(PAGE) as server, Chromium() as browser:
            browser.open(server.url)
            browser.wait_running()
            self.shows(browser, START)
            wait_offline_copy(browser)
            browser.pump(1)
            asked = collections.Counter(server.requests)
            self.assertEqual({path: times for path, times in asked.items() if times > 1}, {},
                             "files asked for more than once")
            for name in ("", "kelvaro.js", "kelvaro.wasm", "sw.js"):
                self.assertIn(SUB_PATH + name, asked)
            listed = json.loads(re.search(r"const files = (\{.*\});", (PAGE / "sw.js").read_text()).group(1))
            stored = browser.evaluate("caches.keys().then(names => caches.open(names[0]))"
                                      ".then(cache => cache.keys()).then(requests => requests.map(r => r.url))")
            self.assertEqual(sorted(stored), sorted(server.url + (name if name != "./" else "") for name in listed))
            self.assertEqual(browser.evaluate(STORED_WASM), (PAGE / "kelvaro.wasm").stat().st_size)

    def test_new_version_replaces_the_old(self):
        with tempfile.TemporaryDirectory() as folder:
            served = Path(folder) / "page"
            shutil.copytree(PAGE, served)
            with Server(served) as server, Chromium() as browser:
                browser.open(server.url)
                browser.wait_running()
                wait_offline_copy(browser)
                new_build(served, ("index.html", lambda page: page.replace(b"<title>Kelvaro</title>",
                                                                             b"<title>Kelvaro 2</title>")))
                # The visit after the server got the new version shows it,
                # and fetches only what changed.
                asked = len(server.requests)
                browser.open(server.url)
                wait_until(lambda: browser.evaluate("document.title") == "Kelvaro 2", "the new version", timeout=60)
                browser.wait_running()
                self.assertNotIn(SUB_PATH + "kelvaro.wasm", server.requests[asked:])

    def test_no_visit_runs_two_versions(self):
        """While the school puts the next version on the server file by
        file, a visit runs the old version or the new one, whole: on a
        first visit the page says that Kelvaro is being renewed, and from
        the offline copy the old version runs on. Once all files are there,
        the next visit runs the new version."""
        for first_visit in (True, False):
            with self.subTest(first_visit=first_visit), tempfile.TemporaryDirectory() as folder:
                served, upcoming = Path(folder) / "served", Path(folder) / "upcoming"
                shutil.copytree(PAGE, served)
                shutil.copytree(PAGE, upcoming)
                new_build(upcoming, *NEXT_PROGRAM)
                with Server(served) as server, Chromium() as browser:
                    if not first_visit:
                        browser.open(server.url)
                        browser.wait_running()
                        wait_offline_copy(browser)
                    for name in ("sw.js", "kelvaro.js"):
                        shutil.copy2(upcoming / name, served / name)
                    browser.open(server.url)
                    if first_visit:
                        wait_until(lambda: browser.state() == "failed", "the page to refuse the pair")
                        self.assertEqual(self.text(browser, "message"), "Kelvaro wird auf dem Server gerade erneuert.")
                    else:
                        browser.wait_running()
                        self.shows(browser, START)
                        self.assertIsNone(browser.evaluate("window.kelvaroMark"), "the new script ran")
                        self.assertEqual(browser.evaluate(STORED_WASM), (PAGE / "kelvaro.wasm").stat().st_size)
                    shutil.copytree(upcoming, served, dirs_exist_ok=True)
                    browser.open(server.url)
                    wait_until(lambda: browser.evaluate("window.kelvaroMark") == 2, "the new version", timeout=60)
                    browser.wait_running()
                    self.shows(browser, START)
                    wait_offline_copy(browser)
                    wait_until(lambda: browser.evaluate(STORED_WASM) == (upcoming / "kelvaro.wasm").stat().st_size,
                               "the new code in the offline copy")

    def test_browser_is_asked_to_keep_the_offline_copy(self):
        """The page asks the browser to keep its offline copy, and starts
        whatever the answer, and where the browser cannot be asked."""
        asking = ("window.asked = 0; const persist = StorageManager.prototype.persist;"
                  " StorageManager.prototype.persist = function () { asked++; return persist.apply(this, arguments); };")
        for browser_does, setup, outcome in (
                ("answers", asking, "navigator.storage.persisted()"),
                ("refuses", "StorageManager.prototype.persist = () => Promise.reject(new Error('no'));", "false"),
                ("cannot be asked", "delete StorageManager.prototype.persist;", "undefined")):
            with self.subTest(browser_does=browser_does), Server(PAGE) as server, Chromium() as browser:
                browser.page("Page.addScriptToEvaluateOnNewDocument", source=setup)
                browser.open(server.url)
                browser.wait_running()
                self.shows(browser, START)
                if browser_does == "answers":
                    wait_until(lambda: browser.evaluate("window.kelvaroPersisted !== undefined"), "the answer")
                    self.assertEqual(browser.evaluate("asked"), 1)
                browser.pump(0.5)
                self.assertEqual(browser.evaluate(f"Promise.resolve({outcome}).then(o => window.kelvaroPersisted === o)"),
                                 True)
                self.assertEqual(browser.state(), "running")

    def test_ende_says_so_and_starts_again(self):
        with Server(PAGE) as server, Chromium() as browser:
            browser.open(server.url)
            browser.wait_running()
            self.shows(browser, START)
            browser.click(*END_BUTTON)
            wait_until(lambda: browser.state() == "ended", "the end")
            self.assertEqual(self.text(browser, "message"), "Kelvaro wurde beendet.")
            self.assertFalse(browser.evaluate("document.getElementById('screen').checkVisibility()"))
            self.assertEqual(self.text(browser, "again"), "Neu starten")
            browser.evaluate("document.getElementById('again').click()")
            wait_until(lambda: browser.state() is None or browser.state() == "running", "the restart")
            browser.wait_running()
            self.shows(browser, START)

    def test_touch_drags_the_thumb_and_taps_controls(self):
        with Server(PAGE) as server, Chromium(touch=True) as browser:
            browser.open(server.url)
            browser.wait_running()
            before = self.shows(browser, START)
            start = thumb_centre(START)
            browser.touch_drag(start, (start[0] + 300, start[1]))
            moved = wait_until(lambda: (lambda shot: shot if differs(shot, before) else None)(browser.screenshot()),
                               "the thumb to move")
            self.assertFalse(self.views.shows(moved, FORM, START), "the drag did not move the view")
            browser.press("Home")
            self.shows(browser, 0)
            browser.tap(*RIGHT_ARROW)
            self.shows(browser, 1)
            browser.tap(BAR[0] + 900, BAR[1] + 8)
            self.shows(browser, 11)
            browser.tap(*INFO_BUTTON)
            self.shows_info(browser, "the info page after a tap")
            # Two quick taps neither zoom the page nor move it.
            browser.tap(*BACK_BUTTON)
            browser.tap(*BACK_BUTTON)
            time.sleep(1)
            self.assertEqual(browser.evaluate("[visualViewport.scale, scrollX, scrollY]"), [1, 0, 0])

    def test_touch_drag_across_the_overview_is_followed_step_by_step(self):
        """A finger on the overview, in either band, moves the position to
        the column under it, and the readout and the magnifier follow each
        step of a drag across it."""
        with Server(PAGE) as server, Chromium(touch=True) as browser:
            browser.open(server.url)
            browser.wait_running()
            self.shows(browser, START)
            for row in (70, 150):
                browser.finger("touchStart", on_page((OVERVIEW[0] + 100, OVERVIEW[1] + row)))
                self.shows(browser, 300)
                for column in (140, 180, 520, 700):
                    browser.finger("touchMove", on_page((OVERVIEW[0] + column, OVERVIEW[1] + row)))
                    self.shows(browser, 3 * column)
                browser.finger("touchEnd")
                self.shows(browser, 2100)

    def test_cancelled_touch_leaves_nothing_pressed(self):
        """The system takes a touch back (a swipe from the screen's edge,
        the app switcher): a pressed arrow stops, the next tap works at once,
        and a drag on the overview taken back halfway leaves the position
        where the finger last was."""
        with Server(PAGE) as server, Chromium(touch=True) as browser:
            browser.open(server.url)
            browser.wait_running()
            self.shows(browser, START)
            browser.finger("touchStart", RIGHT_ARROW)
            browser.finger("touchCancel")
            self.shows(browser, 731)
            browser.tap(*RIGHT_ARROW)
            self.shows(browser, 732)
            # Held, the arrow would repeat by now.
            time.sleep(1)
            self.shows(browser, 732)
            row = OVERVIEW[1] + 100
            browser.finger("touchStart", on_page((OVERVIEW[0] + 200, row)))
            for column in range(210, 310, 10):
                browser.finger("touchMove", on_page((OVERVIEW[0] + column, row)))
                time.sleep(0.02)
            browser.finger("touchCancel")
            self.shows(browser, 3 * 300)
            browser.tap(*RIGHT_ARROW)
            self.shows(browser, 3 * 300 + 1)

    def test_info_page_glides_without_blocking(self):
        """A click in the info page's trough moves the picture down by a
        page in steps with pauses between them; the browser shows the steps
        on their way, which it could not if the pauses blocked it."""
        with Server(PAGE) as server, Chromium() as browser:
            browser.open(server.url)
            browser.wait_running()
            browser.click(*INFO_BUTTON)
            top = self.shows_info(browser)
            box = on_page(INFO_PICTURE) + on_page((INFO_PICTURE[0] + 800, INFO_PICTURE[1] + INFO_VISIBLE_ROWS))
            bottom = self.views.info.crop((0, INFO_BOTTOM, 800, INFO_BOTTOM + INFO_VISIBLE_ROWS))
            frames = browser.frames_during(lambda: browser.click(*INFO_TROUGH), 1.5)
            shown = [frame.crop(box) for frame in frames if frame.size == top.size]
            self.assertTrue(shown, "the browser showed no frames")
            self.assertIsNone(differs(shown[-1], bottom), "the trough click did not scroll to the bottom")
            between = [crop for crop in shown if differs(crop, top.crop(box)) and differs(crop, bottom)]
            self.assertTrue(between, "the browser showed no step between the top and the bottom")

    def test_lost_drawing_context_comes_back_with_the_same_view(self):
        """The browser takes the drawing context away, as when a
        tablet sleeps, and gives it back: the page shows the same view
        again, on the form and on the info page, with no reload, and goes
        on working."""
        with Server(PAGE) as server, Chromium() as browser:
            browser.open(server.url)
            browser.wait_running()
            browser.evaluate("window.loads = performance.getEntriesByType('navigation').length")
            self.shows(browser, START)
            for _ in range(3):
                browser.press("Right")
            shown = self.shows(browser, 733)
            browser.lose_drawing_context()
            wait_until(lambda: differs(browser.screenshot(), shown), "the view to go with the context")
            browser.give_drawing_context_back()
            self.shows(browser, 733)
            browser.press("Right")
            self.shows(browser, 734)
            browser.click(*INFO_BUTTON)
            shown = self.shows_info(browser)
            browser.lose_drawing_context()
            wait_until(lambda: differs(browser.screenshot(), shown), "the info page to go with the context")
            browser.give_drawing_context_back()
            self.shows_info(browser, "the info page again")
            browser.click(*BACK_BUTTON)
            self.shows(browser, 734)
            self.assertEqual(browser.evaluate("window.loads"), 1, "the page was loaded again")

    def test_page_shown_again_is_painted_anew(self):
        """A page shown again, from the background or from the back and
        forward cache, is painted anew: its canvas, wiped here as a browser
        may drop a hidden page's pixels, shows the view again."""
        for event in ("new Event('visibilitychange')", "new PageTransitionEvent('pageshow', {persisted: true})"):
            with self.subTest(event=event), Server(PAGE) as server, Chromium() as browser:
                browser.open(server.url)
                browser.wait_running()
                # Keys count once the first view is up.
                self.shows(browser, START)
                browser.press("Right")
                self.shows(browser, 731)
                browser.wipe_canvases()
                time.sleep(1)
                self.assertEqual(browser.screenshot().getpixel(on_page((100, 100))), (0, 0, 0),
                                 "the canvas was not wiped, or was painted again unasked")
                target = "document" if "visibility" in event else "window"
                browser.evaluate(f"{target}.dispatchEvent({event})")
                self.shows(browser, 731)

    def test_guides_open_from_the_folder_and_link_each_other(self):
        """The German guides lie in the folder for a teacher to open; the
        offline copy keeps the program alone."""
        with Server(PAGE) as server, Chromium() as browser:
            browser.open(server.url + "Anleitungen/unterricht.html")
            wait_until(lambda: browser.evaluate("document.readyState") == "complete", "the guide")
            self.assertEqual(browser.evaluate("document.title"), "Kelvaro im Unterricht")
            self.assertEqual(browser.evaluate("document.documentElement.lang"), "de")
            links = browser.evaluate("[...document.links].map(a => a.href)"
                                     ".filter(h => h.startsWith(location.origin))")
            guides = {server.url + f"Anleitungen/{name}.html" for name in ("arbeitsblatt", "installieren", "datenschutz")}
            self.assertLessEqual(guides, {link.split("#")[0] for link in links})
            for link in sorted(guides):
                self.assertEqual(browser.evaluate(f"fetch('{link}').then(r => r.status)"), 200, link)
        self.assertNotIn("Anleitungen", (PAGE / "sw.js").read_text())

    def test_inside_an_iframe_of_the_same_server(self):
        with Server(PAGE) as server, Chromium() as browser:
            browser.open(server.origin + "/frame.html")
            self.shows(browser, START)

    def test_keys_need_no_click_first(self):
        with Server(PAGE) as server, Chromium() as browser:
            browser.open(server.url)
            browser.wait_running()
            self.shows(browser, START)
            browser.press("Right")
            self.shows(browser, 731)


if __name__ == "__main__":
    unittest.main(verbosity=2)
