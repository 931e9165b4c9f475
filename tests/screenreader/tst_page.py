"""The page in Chromium, a real window on an X desktop, with Orca as the
client: the desktop program's walk, each step asserting what Orca said;
and the same checks falling short on a page with one fault, put in by a
script the test adds to a copy of the page."""

import json
import shutil
import sys
import tempfile
import unittest
from pathlib import Path

import controlnames as names
import walk
from pages import Server
from screenreader import ScreenReader
from views import START
from walk import Step

PAGE = Path(sys.argv.pop(1))

SLIDER_ROLE = "Schieberegler"
FIRST = str(START)
END_TOLD = "Kelvaro wurde beendet."

START = Step("start", "", says=("Kelvaro", names.SCROLL_BAR, SLIDER_ROLE, FIRST),
             never=("Translate", "Leinwand"))
# Orca 48 reads a new page aloud and stays in its browse mode afterwards,
# with the arrows moving its own caret, until Tab moves the focus: a pupil
# tabs once, as the first step does. Orca 43 hands the keys to the slider
# at once.
INTO_THE_FORM = Step("Tab and back to the slider", "Tab shift+Tab",
                     says=(names.READOUT, f"{names.SCROLL_BAR} Horizontaler {SLIDER_ROLE} {FIRST}"))
WALK = ([INTO_THE_FORM] + walk.position_steps(int(FIRST)) + walk.spectrum_tabs("745")
        + walk.page_info_steps() + walk.back_steps("745", SLIDER_ROLE)
        + [Step("Return on Ende", "Return", once=(END_TOLD,))])

# Each fault with the script that makes it and the steps that must notice it.
FAULTS = {
    "nameless-slider": ("""addEventListener('load', () => new MutationObserver(() => {
            const slider = document.querySelector('input[type=range]');
            if (slider && slider.getAttribute('aria-label')) slider.setAttribute('aria-label', '');
        }).observe(document, {subtree: true, childList: true, attributes: true}));""", [START, INTO_THE_FORM]),
    "frozen-slider": ("""(() => { const own = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value');
        Object.defineProperty(HTMLInputElement.prototype, 'value', {get() { return own.get.call(this); },
            set(v) { if (this.type !== 'range') own.set.call(this, v); }});
        const setAttribute = Element.prototype.setAttribute;
        Element.prototype.setAttribute = function (name, value) {
            if (!name.startsWith('aria-value')) setAttribute.call(this, name, value); }; })();""",
                      [START, INTO_THE_FORM, walk.position_steps(int(FIRST))[0]]),
    "flat-table": ("""addEventListener('load', () => new MutationObserver(() => {
            for (const table of document.querySelectorAll('table')) table.replaceWith(table.innerText);
        }).observe(document, {subtree: true, childList: true}));""",
                   [START, INTO_THE_FORM] + walk.spectrum_tabs("745") + walk.page_info_steps()[:4]),
}

# Chromium's own offer to translate the German page would be spoken first.
PREFERENCES = {"translate": {"enabled": False}, "browser": {"has_seen_welcome_page": True}}


class Page(unittest.TestCase):
    def start(self, reader, url):
        profile = Path(self.enterContext(tempfile.TemporaryDirectory(prefix="chromium-")))
        (profile / "Default").mkdir()
        (profile / "Default" / "Preferences").write_text(json.dumps(PREFERENCES))
        browser = reader.start(["/usr/bin/chromium", "--no-sandbox", "--force-renderer-accessibility",
                                "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
                                "--disable-component-update", "--disable-sync",
                                "--disable-features=Translate,MediaRouter", "--enable-unsafe-swiftshader",
                                "--use-angle=swiftshader", "--ignore-gpu-blocklist", "--lang=de",
                                "--start-maximized", f"--user-data-dir={profile}", url])
        spoken = reader.listen(START.says, timeout=90)
        return browser, spoken

    def check(self, step, spoken):
        wrong = walk.failures(step, spoken)
        self.assertFalse(wrong, f"step {step.what!r}: {'; '.join(wrong)}\nOrca said: {spoken}")

    def test_walk(self):
        with Server(PAGE) as server, ScreenReader() as reader:
            self.start(reader, server.url)
            self.check(START, reader.said())
            walk.run(reader, WALK)

    def test_faults_fall_short(self):
        for fault, (script, steps) in FAULTS.items():
            with self.subTest(fault=fault):
                page = Path(self.enterContext(tempfile.TemporaryDirectory(prefix="faulty-page-"))) / "page"
                shutil.copytree(PAGE, page)
                (page / "fault.js").write_text(script)
                index = page / "index.html"
                index.write_text(index.read_text().replace("<head>", '<head><script src="fault.js"></script>', 1))
                with Server(page) as server, ScreenReader() as reader:
                    browser, spoken = self.start(reader, server.url)
                    wrong = walk.failures(START, spoken)
                    if not wrong:
                        try:
                            walk.run(reader, steps[1:])
                        except AssertionError as failure:
                            wrong = [str(failure)]
                    self.assertTrue(wrong, f"the walk passed with the fault {fault}")


if __name__ == "__main__":
    unittest.main(verbosity=2)
