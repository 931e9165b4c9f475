"""The built program as a native Wayland client of a headless sway whose
screen is scaled by a fraction (1.5): Qt learns the scale through the
fractional-scale protocol and paints in the screen's device pixels, which sway
shows as they are. As on X11 at the same scale, after each step (start, keys,
info page and back) the screen must equal the same window painted afresh in
one piece, which floating the window and tiling it again forces, and the
overview marker must stand where the position puts it. Besides, the overview
and the info picture must be crisp and in their places: each device pixel
inside them shows the picture pixel its centre lies in, as the program paints
pictures, not a blend that a compositor stretching the window's buffer would
make. The headless desktop has no pointer, so buttons are pressed from the
keyboard (Tab, then Space), and the compositor's close request ends the
program with exit code 0."""

import sys
import unittest
from pathlib import Path

from desktop import SwayDesktop, wait_until
from views import (INFO_PICTURE, INFO_VISIBLE_ROWS, KEY_STEPS, OVERVIEW, OVERVIEW_SIZE, START, VIEWPORT, VIEWPORT_SIZE,
                   OnePieceSteps, Views, differs, scaled_box)

PROGRAM = sys.argv.pop(1)
RESOURCES = Path(sys.argv.pop(1))
SCREENSHOTS = Path(sys.argv.pop(1))
SCALE = float(sys.argv.pop(1))

APP_ID = "de.kelvaro.Kelvaro"
# 1280 x 1100 logical pixels: the whole layout with room around it.
SCREEN = (round(1280 * SCALE), round(1100 * SCALE))


class WaylandFractionalScale(OnePieceSteps, unittest.TestCase):
    scale = SCALE
    screenshots = SCREENSHOTS
    shot_prefix = f"wayland-{SCALE:g}"

    @classmethod
    def setUpClass(cls):
        cls.views = Views(RESOURCES)
        SCREENSHOTS.mkdir(parents=True, exist_ok=True)

    def setUp(self):
        self.desktop = self.enterContext(SwayDesktop(APP_ID, *SCREEN, scale=SCALE))
        self.program = self.desktop.start([PROGRAM], QT_QPA_PLATFORM="wayland")
        wait_until(lambda: self.desktop.window()["focused"], "the window to get the focus")
        self.tiled = wait_until(self.tiled_contents, "the window to be tiled")

    def tiled_contents(self):
        """The window's contents box, once sway has tiled it over the whole
        screen inside its border."""
        border = self.desktop.window()["current_border_width"]
        tiled = (border, border, round(SCREEN[0] / SCALE) - 2 * border, round(SCREEN[1] / SCALE) - 2 * border)
        return tiled if self.desktop.contents() == tiled else None

    def origin(self):
        """Top left of the window's contents in device pixels."""
        x, y = (value * SCALE for value in self.desktop.origin())
        self.assertTrue(x == int(x) and y == int(y),
                        f"the window's contents begin between device pixels, at {x}, {y}")
        return int(x), int(y)

    def press(self, *keys):
        for key in keys:
            self.desktop.key(key)

    def painted_afresh(self):
        """The layout after the window floated at another size and was tiled
        again in its place, which paints it anew in one piece."""
        self.desktop.command("floating enable")
        wait_until(lambda: self.desktop.contents()[2:] != self.tiled[2:], "the window to float")
        self.desktop.command("floating disable")
        wait_until(lambda: self.desktop.contents() == self.tiled, "the window to be tiled again in its place")
        return self.layout()

    def test_steps_paint_like_a_fresh_crisp_window(self):
        fresh = self.assertPaintedInOnePiece(self.layout(), "start")
        self.assertCrisp(fresh, self.views.expected_overview(START), OVERVIEW, "start")
        p = START
        for key, new in KEY_STEPS:
            fresh = self.assertKeyStep(fresh, key, p, new)
            self.assertCrisp(fresh, self.views.expected_overview(new), OVERVIEW, f"{key}-to-{new}")
            p = new

        at_end = fresh
        # From the scroll bar past the readout to "Info", then on past
        # "Ende" to "Zurück" on the page.
        self.press("Tab", "Tab", "space")
        shown = self.changed_overview(fresh, "the info page")
        fresh = self.assertPaintedInOnePiece(shown, "info")
        self.assertCrisp(fresh, self.views.info.crop((0, 0, 800, INFO_VISIBLE_ROWS)), INFO_PICTURE, "info")
        self.press("Tab", "Tab", "space")
        shown = self.changed_overview(fresh, "the view after Zurück")
        fresh = self.assertPaintedInOnePiece(shown, "back")
        for place, size in ((OVERVIEW, OVERVIEW_SIZE), (VIEWPORT, VIEWPORT_SIZE)):
            box = scaled_box((0, 0), place, size, SCALE)
            self.assertIsNone(differs(fresh.crop(box), at_end.crop(box)),
                              "Zurück did not bring back the view as it was")

        # The compositor asks the window to close; the program ends with 0.
        self.desktop.command("kill")
        self.assertEqual(self.program.wait(10), 0, self.desktop.report(self.program))


if __name__ == "__main__":
    unittest.main(verbosity=2)
