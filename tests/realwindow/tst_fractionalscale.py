"""The built program in a real X window at a fractional scale
(QT_SCALE_FACTOR 1.5), where picture pixels are resampled and every partial
repaint must meet the pixels around it exactly. After each step (start, keys,
info page and back) the window on the screen must equal the same window
painted afresh in one piece, which a resize forces: a pixel left over from an
earlier marker, or a seam between a repainted rectangle and its surroundings,
shows as a difference. Both markers must also stand where the position puts
them: in the overview only the old and the new marker columns change, and the
new one inverts what was there."""

import sys
import unittest
from pathlib import Path

from desktop import Desktop, wait_until
from views import (BACK_BUTTON, INFO_BUTTON, KEY_STEPS, OVERVIEW, OVERVIEW_SIZE, START, VIEWPORT, VIEWPORT_SIZE,
                   OnePieceSteps, differs, scaled_box, scaled_point)

PROGRAM = sys.argv.pop(1)
SCREENSHOTS = Path(sys.argv.pop(1))
SCALE = float(sys.argv.pop(1))

# The info page's vertical scroll bar, right inside the scroll box's edge.
INFO_DOWN_ARROW = (8 + 40 + 855, 8 + 16 + 647)
INFO_TROUGH = (8 + 40 + 855, 8 + 16 + 600)


class FractionalScale(OnePieceSteps, unittest.TestCase):
    scale = SCALE
    screenshots = SCREENSHOTS
    shot_prefix = "fractional"

    @classmethod
    def setUpClass(cls):
        SCREENSHOTS.mkdir(parents=True, exist_ok=True)

    def setUp(self):
        self.desktop = self.enterContext(Desktop(round(1280 * SCALE), round(1100 * SCALE)))
        self.program = self.desktop.start([PROGRAM], QT_SCALE_FACTOR=str(SCALE))
        self.window = self.desktop.window("Kelvaro", self.program)
        wait_until(lambda: self.desktop.maximized(self.window), "the window to be maximized")

    def origin(self):
        return self.desktop.origin(self.window)

    def press(self, key):
        self.desktop.run("xdotool", "key", key)

    def painted_afresh(self):
        """The layout after the window was resized away and back, which
        paints it anew in one piece."""
        size = self.desktop.frame(self.window)[2:]
        self.desktop.set_maximized(self.window, False)
        wait_until(lambda: self.desktop.frame(self.window)[2:] != size, "the window to be restored")
        self.desktop.set_maximized(self.window, True)
        wait_until(lambda: self.desktop.maximized(self.window) and self.desktop.frame(self.window)[2:] == size,
                   "the window to be maximized again")
        return self.layout()

    def test_steps_paint_like_a_fresh_window(self):
        shown = self.layout()
        fresh = self.assertPaintedInOnePiece(shown, "start")
        p = START
        for key, new in KEY_STEPS:
            fresh = self.assertKeyStep(fresh, key, p, new)
            p = new

        at_end = fresh
        # The info page scrolls smoothly, in steps of whole pixels of the
        # layout, which are not whole screen pixels.
        for place, name in ((INFO_BUTTON, "info"), (INFO_DOWN_ARROW, "info-line-down"),
                            (INFO_TROUGH, "info-page-down"), (BACK_BUTTON, "back")):
            x, y = scaled_point(self.desktop.origin(self.window), place, SCALE)
            self.desktop.run("xdotool", "mousemove", str(x), str(y), "click", "1")
            shown = self.changed_layout(fresh, f"the window to change after {name}")
            fresh = self.assertPaintedInOnePiece(shown, name)
        # The scroll bar has lost the focus meanwhile; the view must be as it was.
        for place, size in ((OVERVIEW, OVERVIEW_SIZE), (VIEWPORT, VIEWPORT_SIZE)):
            box = scaled_box((0, 0), place, size, SCALE)
            self.assertIsNone(differs(fresh.crop(box), at_end.crop(box)),
                              "Zurück did not bring back the view as it was")

        self.desktop.run("wmctrl", "-c", "Kelvaro")
        self.assertEqual(self.program.wait(10), 0, self.desktop.report(self.program))


if __name__ == "__main__":
    unittest.main(verbosity=2)
