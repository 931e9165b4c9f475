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
from views import (BACK_BUTTON, INFO_BUTTON, LAYOUT, OVERVIEW, OVERVIEW_SIZE, VIEWPORT, VIEWPORT_SIZE,
                   differs, scaled_box, scaled_point)

PROGRAM = sys.argv.pop(1)
SCREENSHOTS = Path(sys.argv.pop(1))
SCALE = float(sys.argv.pop(1))

MARKER_ROWS = (7, 220)
# The info page's vertical scroll bar, right inside the scroll box's edge.
INFO_DOWN_ARROW = (8 + 40 + 855, 8 + 16 + 647)
INFO_TROUGH = (8 + 40 + 855, 8 + 16 + 600)


def overview_column(p):
    """The overview column of the marker, or None where it lies beyond the
    picture's last shown column."""
    column = (p + 1) // 3
    return column if column < OVERVIEW_SIZE[0] else None


class FractionalScale(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        SCREENSHOTS.mkdir(parents=True, exist_ok=True)

    def setUp(self):
        self.desktop = self.enterContext(Desktop(round(1280 * SCALE), round(1100 * SCALE)))
        self.program = self.desktop.start([PROGRAM], QT_SCALE_FACTOR=str(SCALE))
        self.window = self.desktop.window("Kelvaro", self.program)
        wait_until(lambda: self.desktop.maximized(self.window), "the window to be maximized")

    def layout(self):
        """The screen inside the window's layout, read when the window has
        stopped changing."""
        def stable():
            box = scaled_box(self.desktop.origin(self.window), LAYOUT[:2], LAYOUT[2:], SCALE)
            first = self.desktop.screenshot().crop(box)
            second = self.desktop.screenshot().crop(box)
            return None if differs(first, second) else first
        return wait_until(stable, "the window to stop changing")

    def changed_layout(self, before, what):
        def changed():
            now = self.layout()
            return now if differs(now, before) else None
        return wait_until(changed, what)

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

    def assertPaintedInOnePiece(self, shown, name):
        fresh = self.painted_afresh()
        ghosts = differs(shown, fresh)
        if ghosts:
            shown.save(SCREENSHOTS / f"fractional-{name}-shown.png")
            fresh.save(SCREENSHOTS / f"fractional-{name}-fresh.png")
        # Each step is reported on its own, and the next one starts from the
        # fresh painting.
        with self.subTest(step=name):
            self.assertIsNone(ghosts, f"the window differs from a fresh painting of it in {ghosts}")
        return fresh

    def assertOverviewMarkerMoved(self, before, after, old, new):
        """In the overview, only the columns of the old and the new marker
        differ, and the new marker inverts the picture."""
        def columns(column):
            left = round((OVERVIEW[0] + column) * SCALE)
            return left - 2, left + round(SCALE) + 3
        overview = (round(OVERVIEW[0] * SCALE), round(OVERVIEW[1] * SCALE),
                    round((OVERVIEW[0] + OVERVIEW_SIZE[0]) * SCALE), round((OVERVIEW[1] + OVERVIEW_SIZE[1]) * SCALE))
        changed = differs(before.crop(overview), after.crop(overview))
        if old == new:
            self.assertIsNone(changed, "the overview changed although its marker did not move")
            return
        self.assertIsNotNone(changed, "the overview marker did not move")
        spans = [columns(column) for column in (old, new) if column is not None]
        self.assertGreaterEqual(overview[0] + changed[0], min(span[0] for span in spans))
        self.assertLessEqual(overview[0] + changed[2], max(span[1] for span in spans))
        if new is None:
            return

        top = round((OVERVIEW[1] + MARKER_ROWS[0]) * SCALE) + 2
        bottom = round((OVERVIEW[1] + MARKER_ROWS[1]) * SCALE) - 2
        was, now = before.load(), after.load()

        def inverts(x):
            return all(now[x, y] == tuple(255 - c for c in was[x, y]) for y in range(top, bottom))
        self.assertTrue(any(inverts(x) for x in range(*columns(new))),
                        f"no inverted column near overview column {new}")

    def test_steps_paint_like_a_fresh_window(self):
        shown = self.layout()
        fresh = self.assertPaintedInOnePiece(shown, "start")
        p = 730
        for key, new in (("Right", 731), ("Right", 732), ("Left", 731), ("Next", 741), ("Home", 0),
                         ("End", 3000)):
            self.desktop.run("xdotool", "key", key)
            shown = self.changed_layout(fresh, f"the window to change after {key}")
            before, fresh = fresh, self.assertPaintedInOnePiece(shown, f"{key}-to-{new}")
            with self.subTest(step=f"{key}-to-{new}"):
                self.assertOverviewMarkerMoved(before, fresh, overview_column(p), overview_column(new))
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
