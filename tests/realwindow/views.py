"""What the program's window must show, from its layout and its pictures,
and where: places are in the window's own pixels, before any scaling. Also
the checks that the tests on fractionally scaled screens share."""

import io
import math
import subprocess
import sys
from pathlib import Path

from PIL import Image, ImageChops

from desktop import wait_until

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
import expected  # noqa: E402

# Places in the window's client area, from its layout.
OVERVIEW = (8 + 19, 8 + 18)          # Image1 inside Panel1
OVERVIEW_SIZE = (999, expected.OVERVIEW_SIZE[1])
VIEWPORT = (8 + 560, 344 + 40)       # Panel4 inside Panel2
VIEWPORT_SIZE = (265, expected.MAGNIFIER_SIZE[1])
FRAME = 10
# In the magnifier, the view at pixel p shows the picture from column
# MAGNIFIER_START - p on; the marker inverts the column left of it.
MAGNIFIER_START = expected.MAGNIFIER_ANCHOR
MAGNIFIER_MARKER = MAGNIFIER_START - 1
END_BUTTON = (8 + 880 + 52, 344 + 136 + 12)
INFO_BUTTON = (8 + 880 + 52, 344 + 88 + 12)
BACK_BUTTON = (8 + 928 + 44, 8 + 632 + 20)
INFO_PICTURE = (8 + 40 + 2 + 24, 8 + 16 + 2)   # Image2 in ScrollBox1's viewport
INFO_VISIBLE_ROWS = 653
CREDIT_LABEL = (8 + 904, 344 + 344)    # Label2, "Kelvaro-Team, 2016"
CREDIT_LABEL_SIZE = (119, 13)
FRAME_COLOUR = (122, 122, 122)
# The form's own colour, which fills a page around its content.
BACKGROUND = (89, 89, 89)
# Everything the layout places: the two panels and the info page over them.
LAYOUT = (0, 0, *expected.FORM_SIZE)
# The window's outer bounds, frame included, when it is neither maximized
# nor minimized.
NORMAL_BOUNDS = expected.NORMAL_BOUNDS
# The overview rows the marker inverts.
MARKER_ROWS = (expected.OVERVIEW_MARKER_TOP, expected.OVERVIEW_MARKER_TOP + expected.OVERVIEW_MARKER_HEIGHT)
# The position at the start, the keys of the steps through the view from
# there, each with the pixel it leads to, and the last position.
START = expected.START_PIXEL
LAST = expected.LAST_PIXEL
KEY_STEPS = (("Right", START + 1), ("Right", START + 2), ("Left", START + 1), ("Next", START + 11),
             ("Home", expected.FIRST_PIXEL), ("End", LAST))
# Rows of the overview inside its two bands: the solar spectrum and the
# mercury spectrum below it.
SOLAR_ROW = 95
MERCURY_ROW = 170
# The places of a mouse drag across the overview, as (column, row): pressed
# in the solar band, on column by column and down into the mercury band,
# then out past the picture's left and right edges and back in.
OVERVIEW_DRAG = ((400, SOLAR_ROW), (401, SOLAR_ROW), (402, MERCURY_ROW), (403, MERCURY_ROW), (410, MERCURY_ROW),
                 (-20, MERCURY_ROW), (1010, SOLAR_ROW), (3, SOLAR_ROW))


def fit_of(width, height):
    """The page's fit: the factor that shows the whole layout on a page of
    this size, never above one."""
    return min(1.0, width / LAYOUT[2], height / LAYOUT[3])


def inverted(image):
    return ImageChops.invert(image)


def differs(a, b):
    return ImageChops.difference(a, b).getbbox()


def scaled_point(origin, place, scale):
    return origin[0] + round(place[0] * scale), origin[1] + round(place[1] * scale)


def scaled_box(origin, place, size, scale):
    """The screen rectangle of a place in the window drawn at this scale."""
    left, top = scaled_point(origin, place, scale)
    return (left, top, left + round(size[0] * scale), top + round(size[1] * scale))


def overview_column(p):
    """The overview column of the marker, or None where it lies beyond the
    picture's last shown column."""
    column = (p + 1) // 3
    return column if column < OVERVIEW_SIZE[0] else None


def pressed_position(column):
    """The pixel a press in this overview column leads to: the middle one of
    those whose marker stands in the column, kept to the scroll bar's range
    beyond the picture's ends."""
    return min(max(expected.OVERVIEW_DIVISOR * column, expected.FIRST_PIXEL), LAST)


def overview_point(column, row):
    """The place in the window of this column and row of the overview."""
    return OVERVIEW[0] + column, OVERVIEW[1] + row


def at_device_centres(picture, place, scale):
    """The picture at place in the window as a painting at this scale shows
    it: each device pixel shows the picture pixel its centre lies in, whole,
    unblended with its neighbours. Returns that painting and its box in the
    window's device pixels."""
    def span(start, length):
        first = math.ceil(start * scale - 0.5)
        end = math.ceil((start + length) * scale - 0.5)
        return first, end, [math.floor((device + 0.5) / scale) - start for device in range(first, end)]
    left, right, columns = span(place[0], picture.width)
    top, bottom, rows = span(place[1], picture.height)
    wide = Image.new(picture.mode, (right - left, picture.height))
    for x, column in enumerate(columns):
        wide.paste(picture.crop((column, 0, column + 1, picture.height)), (x, 0))
    shown = Image.new(picture.mode, (right - left, bottom - top))
    for y, row in enumerate(rows):
        shown.paste(wide.crop((0, row, wide.width, row + 1)), (0, y))
    return shown, (left, top, right, bottom)


class OnePieceSteps:
    """Checks for a test case (unittest.TestCase) of the window on a screen
    scaled by a fraction, where picture pixels are resampled and every partial
    repaint must meet the pixels around it exactly. The test case has desktop,
    scale, screenshots and shot_prefix, origin() (the top left of the window's
    client area in the screenshot's pixels), press(key), and painted_afresh(),
    which has the window painted anew in one piece and returns layout()."""

    def layout(self):
        """The screen inside the window's layout, read when the window has
        stopped changing."""
        def stable():
            box = scaled_box(self.origin(), LAYOUT[:2], LAYOUT[2:], self.scale)
            first = self.desktop.screenshot().crop(box)
            second = self.desktop.screenshot().crop(box)
            return None if differs(first, second) else first
        return wait_until(stable, "the window to stop changing")

    def changed_layout(self, before, what):
        def changed():
            now = self.layout()
            return now if differs(now, before) else None
        return wait_until(changed, what)

    def assertPaintedInOnePiece(self, shown, name):
        fresh = self.painted_afresh()
        ghosts = differs(shown, fresh)
        if ghosts:
            shown.save(self.screenshots / f"{self.shot_prefix}-{name}-shown.png")
            fresh.save(self.screenshots / f"{self.shot_prefix}-{name}-fresh.png")
        # Each step is reported on its own, and the next one starts from the
        # fresh painting.
        with self.subTest(step=name):
            self.assertIsNone(ghosts, f"the window differs from a fresh painting of it in {ghosts}")
        return fresh

    def assertOverviewMarkerMoved(self, before, after, old, new):
        """In the overview, only the columns of the old and the new marker
        differ, and the new marker inverts the picture."""
        scale = self.scale

        def columns(column):
            left = round((OVERVIEW[0] + column) * scale)
            return left - 2, left + round(scale) + 3
        overview = (round(OVERVIEW[0] * scale), round(OVERVIEW[1] * scale),
                    round((OVERVIEW[0] + OVERVIEW_SIZE[0]) * scale), round((OVERVIEW[1] + OVERVIEW_SIZE[1]) * scale))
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

        top = round((OVERVIEW[1] + MARKER_ROWS[0]) * scale) + 2
        bottom = round((OVERVIEW[1] + MARKER_ROWS[1]) * scale) - 2
        was, now = before.load(), after.load()

        def inverts(x):
            return all(now[x, y] == tuple(255 - c for c in was[x, y]) for y in range(top, bottom))
        self.assertTrue(any(inverts(x) for x in range(*columns(new))),
                        f"no inverted column near overview column {new}")

    def assertCrisp(self, fresh, picture, place, name):
        """Each device pixel inside the picture at place (a picture pixel in
        from its edges, where Qt's clip rounds the widget's box its own way)
        shows the picture pixel that its centre lies in."""
        inside = picture.crop((1, 1, picture.width - 1, picture.height - 1))
        expected, box = at_device_centres(inside, (place[0] + 1, place[1] + 1), self.scale)
        shown = fresh.crop(box)
        wrong = differs(shown, expected)
        if wrong:
            shown.save(self.screenshots / f"{self.shot_prefix}-{name}-picture-shown.png")
            expected.save(self.screenshots / f"{self.shot_prefix}-{name}-picture-expected.png")
        with self.subTest(step=name):
            self.assertIsNone(wrong, f"the picture's device pixels {wrong} (from {box[:2]} in the window) "
                                     "are not the picture pixels their centres lie in")

    def changed_overview(self, before, what):
        """The layout once the overview's place shows something else."""
        box = scaled_box((0, 0), OVERVIEW, OVERVIEW_SIZE, self.scale)

        def changed():
            now = self.layout()
            return now if differs(now.crop(box), before.crop(box)) else None
        return wait_until(changed, what)

    def assertKeyStep(self, fresh, key, p, new):
        """Presses key in the view at pixel p, which leads to pixel new, where
        the window must look as painted afresh and the overview marker must
        have moved; returns the fresh painting."""
        self.press(key)
        shown = self.changed_layout(fresh, f"the window to change after {key}")
        before, fresh = fresh, self.assertPaintedInOnePiece(shown, f"{key}-to-{new}")
        with self.subTest(step=f"{key}-to-{new}"):
            self.assertOverviewMarkerMoved(before, fresh, overview_column(p), overview_column(new))
        return fresh


class Views:
    """The pictures as the window shows them at pixel p, at a whole-number
    scale: every picture pixel becomes a square of scale x scale pixels."""

    def __init__(self, resources, scale=1):
        self.scale = scale
        self.overview = Image.open(resources / "overview.bmp").convert("RGB")
        self.magnifier = Image.open(resources / "magnifier.bmp").convert("RGB")
        djpeg = subprocess.run(["djpeg", "-pnm", str(resources / "info.jpg")],
                               capture_output=True, check=True)
        self.info = Image.open(io.BytesIO(djpeg.stdout)).convert("RGB")

    def _scaled(self, image):
        if self.scale == 1:
            return image
        return image.resize((image.width * self.scale, image.height * self.scale), Image.Resampling.NEAREST)

    def expected_overview(self, p):
        """The overview picture as shown, with the marker inverting its column."""
        shown = self.overview.crop((0, 0) + OVERVIEW_SIZE)
        column = (p + 1) // 3
        if column < OVERVIEW_SIZE[0]:
            strip = shown.crop((column, 7, column + 1, 220))
            shown.paste(inverted(strip), (column, 7))
        return self._scaled(shown)

    def expected_viewport_inside(self, p):
        """The magnifier inside its grey frame, with the marker."""
        inside = Image.new("RGB", VIEWPORT_SIZE, (78, 78, 78))
        inside.paste(self.magnifier, (MAGNIFIER_START - p, 0))
        strip = inside.crop((MAGNIFIER_MARKER, 0, MAGNIFIER_MARKER + 1, VIEWPORT_SIZE[1]))
        inside.paste(inverted(strip), (MAGNIFIER_MARKER, 0))
        return self._scaled(inside.crop((FRAME, FRAME, VIEWPORT_SIZE[0] - FRAME, VIEWPORT_SIZE[1] - FRAME)))

    def shows(self, shot, origin, p, hidden_rows=0):
        """Whether the screenshot shows the view at pixel p in the window
        whose layout starts at origin, of which the top hidden_rows are
        scrolled out of the window."""
        inside_place = (VIEWPORT[0] + FRAME, VIEWPORT[1] + FRAME)
        inside_size = (VIEWPORT_SIZE[0] - 2 * FRAME, VIEWPORT_SIZE[1] - 2 * FRAME)
        cut = max(0, hidden_rows - OVERVIEW[1])
        overview = shot.crop(scaled_box(origin, (OVERVIEW[0], OVERVIEW[1] + cut),
                                        (OVERVIEW_SIZE[0], OVERVIEW_SIZE[1] - cut), self.scale))
        expected = self.expected_overview(p)
        expected = expected.crop((0, cut * self.scale, expected.width, expected.height))
        inside = shot.crop(scaled_box(origin, inside_place, inside_size, self.scale))
        return not differs(overview, expected) and \
            not differs(inside, self.expected_viewport_inside(p))

    def shows_magnifier_bottom(self, shot, origin):
        """Whether the screenshot shows the magnifier frame's lower edge, which
        the marker crosses."""
        place = (VIEWPORT[0], VIEWPORT[1] + VIEWPORT_SIZE[1] - FRAME)
        edge = Image.new("RGB", (VIEWPORT_SIZE[0], FRAME), FRAME_COLOUR)
        edge.paste(inverted(edge.crop((MAGNIFIER_MARKER, 0, MAGNIFIER_MARKER + 1, FRAME))), (MAGNIFIER_MARKER, 0))
        shown = shot.crop(scaled_box(origin, place, edge.size, self.scale))
        return not differs(shown, self._scaled(edge))

    def shows_info(self, shot, origin):
        """Whether the screenshot shows the top of the info picture."""
        shown = shot.crop(scaled_box(origin, INFO_PICTURE, (800, INFO_VISIBLE_ROWS), self.scale))
        return not differs(shown, self._scaled(self.info.crop((0, 0, 800, INFO_VISIBLE_ROWS))))
