"""The page in Debian's Chromium at one device pixel ratio (1, 1.5 or 2, as
browser zoom, Retina and HiDPI screens give), served from a sub-path of a
local web server. The form stands in the middle of the page, one layout
pixel per CSS pixel, and after each step (start; Right five times, Page Down, End, Home; a click
on the scroll bar's arrow and one in its trough; Info, Zurück, Tab and a key)
the page must show the pictures and markers exactly where the position puts
them: at whole ratios each picture pixel is a square of device pixels, at
1.5 each device pixel shows the picture pixel its centre lies in. And the
page must equal the same page painted afresh in one piece, which a change of
the page's width forces, so that no repaint leaves a seam or an old marker
behind. The keys reach the program without a click first."""

import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "realwindow"))

from pages import Chromium, Server, wait_until  # noqa: E402
from views import LAST, START  # noqa: E402
from views import (BACK_BUTTON, INFO_BUTTON, INFO_PICTURE, INFO_VISIBLE_ROWS, LAYOUT, OVERVIEW,  # noqa: E402
                   OVERVIEW_SIZE, VIEWPORT, VIEWPORT_SIZE, OnePieceSteps, Views, differs, scaled_box)

PAGE = Path(sys.argv.pop(1))
RESOURCES = Path(sys.argv.pop(1))
SCREENSHOTS = Path(sys.argv.pop(1))
SCALE = float(sys.argv.pop(1))

# The page's size in CSS pixels: the whole layout with room around it, an
# even number of CSS pixels on each side, so that the layout starts on a
# whole device pixel at every ratio.
PAGE_SIZE = (1280, 800)
FORM = (PAGE_SIZE[0] // 2 - LAYOUT[2] // 2, PAGE_SIZE[1] // 2 - LAYOUT[3] // 2)
# ScrollBar1 inside Panel1: its right arrow, and its trough right of the
# thumb, whose click pages forward.
BAR = (8 + 3, 8 + 298)
BAR_SIZE = (1031, 17)
RIGHT_ARROW = (BAR[0] + BAR_SIZE[0] - 8, BAR[1] + 8)
TROUGH = (BAR[0] + 900, BAR[1] + 8)


class ChromiumSteps(OnePieceSteps, unittest.TestCase):
    scale = SCALE
    screenshots = SCREENSHOTS
    shot_prefix = f"chromium-{SCALE:g}"

    @classmethod
    def setUpClass(cls):
        SCREENSHOTS.mkdir(parents=True, exist_ok=True)
        cls.views = Views(RESOURCES)
        cls.whole = Views(RESOURCES, int(SCALE)) if SCALE == int(SCALE) else None

    def setUp(self):
        server = self.enterContext(Server(PAGE))
        self.desktop = self.enterContext(Chromium(*PAGE_SIZE, scale=SCALE))
        self.desktop.open(server.url)
        self.desktop.wait_running()

    def origin(self):
        return (FORM[0] * SCALE, FORM[1] * SCALE)

    def press(self, key):
        self.desktop.press(key)

    def click(self, place):
        self.desktop.click(FORM[0] + place[0], FORM[1] + place[1])

    def painted_afresh(self):
        """The layout after the page was narrowed and widened again, which
        has the program paint its window anew in one piece."""
        browser = self.desktop
        for width in (PAGE_SIZE[0] - 100, PAGE_SIZE[0]):
            browser.page("Emulation.setDeviceMetricsOverride", width=width, height=PAGE_SIZE[1],
                         deviceScaleFactor=SCALE, mobile=False)
            wait_until(lambda: browser.screenshot().width == round(width * SCALE), "the page to change its width")
            browser.stable_screenshot()
        return self.layout()

    def assertShowsView(self, fresh, p, name):
        """The overview with its marker, crisp, and at whole ratios the
        overview and the magnifier exactly as the pictures give them."""
        self.assertCrisp(fresh, self.views.expected_overview(p), OVERVIEW, name)
        if self.whole:
            with self.subTest(step=name):
                self.assertTrue(self.whole.shows(fresh, (0, 0), p), f"the page does not show the view at {p}")

    def step(self, fresh, name, p, act):
        act()
        shown = self.changed_layout(fresh, f"the page to change after {name}")
        fresh = self.assertPaintedInOnePiece(shown, name)
        self.assertShowsView(fresh, p, name)
        return fresh

    def test_steps_show_the_pictures_exactly(self):
        fresh = self.assertPaintedInOnePiece(self.layout(), "start")
        self.assertShowsView(fresh, START, "start")
        p = START
        for _ in range(5):
            p += 1
            fresh = self.step(fresh, f"Right-to-{p}", p, lambda: self.press("Right"))
        for key, p in (("Next", p + 10), ("End", LAST), ("Home", 0)):
            fresh = self.step(fresh, f"{key}-to-{p}", p, lambda key=key: self.press(key))
        fresh = self.step(fresh, "arrow", 1, lambda: self.click(RIGHT_ARROW))
        fresh = self.step(fresh, "trough", 11, lambda: self.click(TROUGH))
        at_end = fresh

        self.click(INFO_BUTTON)
        fresh = self.assertPaintedInOnePiece(self.changed_overview(fresh, "the info page"), "info")
        self.assertCrisp(fresh, self.views.info.crop((0, 0, 800, INFO_VISIBLE_ROWS)), INFO_PICTURE, "info")
        if self.whole:
            self.assertTrue(self.whole.shows_info(fresh, (0, 0)), "the page does not show the info picture")
        self.click(BACK_BUTTON)
        fresh = self.assertPaintedInOnePiece(self.changed_overview(fresh, "the view after Zurück"), "back")
        for place, size in ((OVERVIEW, OVERVIEW_SIZE), (VIEWPORT, VIEWPORT_SIZE)):
            box = scaled_box((0, 0), place, size, SCALE)
            self.assertIsNone(differs(fresh.crop(box), at_end.crop(box)),
                              "Zurück did not bring back the view as it was")
        # After Zurück no control has the focus: Tab gives it to the scroll
        # bar, and then the arrow keys move it again.
        self.press("Right")
        self.desktop.pump(0.5)
        self.assertIsNone(differs(self.layout(), fresh), "a key moved the view before Tab")
        self.press("Tab")
        fresh = self.step(fresh, "Tab-Right", 12, lambda: self.press("Right"))


if __name__ == "__main__":
    unittest.main(verbosity=2)
