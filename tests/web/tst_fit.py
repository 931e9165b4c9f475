"""The form on the pages that pupils' devices give, in Debian's Chromium:
laptops under their browser bars, a Chromebook's split screen, tablets and
phones held either way, and a projector. At each, the form's content is
whole inside the page, centred, with no scroll bar, drawn by the program at
the fitted size: where a picture pixel covers a device pixel or more, each
device pixel shows the picture pixel its centre lies in; below that, the
mean of the picture pixels it covers, and every marked line of the two
spectra still stands out. The steps of the walk act on what is drawn under
the pointer, and turning the device keeps the position and the open page.
A page held upright that shows the form small asks to turn the device, from
its first paint on, while the program still loads."""

import math
import re
import sys
import unittest
from pathlib import Path

from PIL import Image, ImageChops

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "realwindow"))

from pages import Chromium, Server, wait_until  # noqa: E402
from views import LAST, START  # noqa: E402
from views import (BACKGROUND, BACK_BUTTON, INFO_BUTTON, INFO_PICTURE, INFO_VISIBLE_ROWS, LAYOUT, OVERVIEW,  # noqa: E402
                   MAGNIFIER_MARKER, MAGNIFIER_START, OVERVIEW_SIZE, VIEWPORT, VIEWPORT_SIZE, FRAME, Views,
                   at_device_centres, differs, fit_of, overview_column)

PAGE = Path(sys.argv.pop(1))
RESOURCES = Path(sys.argv.pop(1))
SCREENSHOTS = Path(sys.argv.pop(1))
SOURCE = Path(__file__).resolve().parent.parent.parent

# The form's content with its margins, in the form's own pixels.
CONTENT = (LAYOUT[2], LAYOUT[3])
# ScrollBar1 inside Panel1: its left arrow, and its trough right of the thumb.
LEFT_ARROW = (8 + 3 + 8, 8 + 298 + 8)
TROUGH = (8 + 3 + 900, 8 + 298 + 8)
# Rows of the two bands in the overview picture, above their names.
SOLAR_ROWS = (64, 76)
MERCURY_ROWS = (142, 156)

# CSS width, height and device pixel ratio of each page.
PAGES = {
    "chromebook": (1366, 657, 1),
    "split-screen": (800, 500, 1),
    "tablet-sideways": (1180, 740, 2),
    "tablet-upright": (820, 1100, 2),
    "tablet-upright-1.5": (800, 1180, 1.5),
    "phone-sideways": (844, 390, 3),
    "projector": (1920, 950, 1),
}


def solar_line_columns():
    """The overview columns of the numbered solar lines, from the table the
    picture generator draws them by."""
    table = (SOURCE / "tools/spectrum/markedlines.h").read_text()
    columns = [int(column) for column in re.findall(r"\{\d+, (\d+), [\d.]+, [\d.]+, (?:true|false)", table)]
    assert len(columns) == 21, "the table of marked lines has changed its form"
    return [column / 3 for column in columns]


def mercury_line_columns(overview):
    """The five brightest places of the mercury band: its lines."""
    pixels = overview.load()
    row = (MERCURY_ROWS[0] + MERCURY_ROWS[1]) // 2
    bright = [sum(pixels[x, row]) for x in range(OVERVIEW_SIZE[0])]
    peaks = [x for x in range(1, OVERVIEW_SIZE[0] - 1) if bright[x] > bright[x - 1] and bright[x] >= bright[x + 1]]
    peaks.sort(key=lambda x: -bright[x])
    chosen = []
    for x in peaks:
        if all(abs(x - other) > 3 for other in chosen):
            chosen.append(x)
        if len(chosen) == 5:
            break
    return [x + 0.5 for x in chosen]


def at_device_means(picture, place, scale):
    """The picture at place (in the form's pixels) as drawn at a scale below
    one: each device pixel the mean of the picture pixels it covers. Returns
    that painting and its box in device pixels."""
    def axis(start, length):
        # The device pixels whose centres lie on the picture, as for
        # at_device_centres.
        first = math.ceil(start * scale - 0.5)
        end = math.ceil((start + length) * scale - 0.5)
        spans = []
        for device in range(first, end):
            lo = max(device / scale - start, 0.0)
            hi = min((device + 1) / scale - start, float(length))
            weights = []
            pixel = int(lo)
            while pixel < hi:
                weights.append((pixel, (min(hi, pixel + 1) - max(lo, pixel)) / (hi - lo)))
                pixel += 1
            spans.append(weights)
        return first, end, spans
    left, right, columns = axis(place[0], picture.width)
    top, bottom, rows = axis(place[1], picture.height)
    source = picture.load()
    shown = Image.new("RGB", (right - left, bottom - top))
    out = shown.load()
    used = range(columns[0][0][0], columns[-1][-1][0] + 1)
    for y, row in enumerate(rows):
        line = [[0.0, 0.0, 0.0] for _ in range(picture.width)]
        for pixel_y, weight in row:
            for x in used:
                colour = source[x, pixel_y]
                sums = line[x]
                sums[0] += weight * colour[0]
                sums[1] += weight * colour[1]
                sums[2] += weight * colour[2]
        for x, column in enumerate(columns):
            out[x, y] = tuple(round(sum(weight * line[pixel_x][c] for pixel_x, weight in column)) for c in range(3))
    return shown, (left, top, right, bottom)


def largest_difference(shown, *expected):
    """The largest difference of a colour channel between shown and the
    nearest of the expected paintings, pixel by pixel."""
    nearest = None
    for painting in expected:
        difference = ImageChops.difference(shown, painting)
        nearest = difference if nearest is None else ImageChops.darker(nearest, difference)
    return max(high for _, high in nearest.getextrema())


class FittedPages(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        SCREENSHOTS.mkdir(parents=True, exist_ok=True)
        cls.views = Views(RESOURCES)
        cls.server = Server(PAGE)

    @classmethod
    def tearDownClass(cls):
        cls.server.__exit__(None, None, None)

    def open(self, width, height, ratio, touch=False):
        """The page in a browser of this size, and the program's fit."""
        browser = self.enterContext(Chromium(width, height, scale=ratio, touch=touch))
        browser.open(self.server.url)
        browser.wait_running()
        return browser, self.wait_fitted(browser, width, height)

    def wait_fitted(self, browser, width, height):
        """The program's fit once it is that of this page: the largest that
        shows the content whole, or a hair smaller where that leaves the
        page's last device pixel uncovered (Qt rounds the window's size to
        whole pixels of its own)."""
        expected = fit_of(width, height)

        def fitted():
            fit = float(browser.evaluate("document.documentElement.dataset.fit || 0"))
            return fit if expected * (1 - 2 / CONTENT[0]) <= fit <= expected + 1e-12 else None
        return wait_until(fitted, f"the form to be fitted to {width} x {height}")

    def geometry(self, fit, width, height, ratio):
        """The scale from the form's pixels to device pixels, and the top left
        of the content in the form's pixels, as the page must place it."""
        # The form's size in its own pixels, rounded as Qt rounds it.
        form = (math.floor(width / fit + 0.5), math.floor(height / fit + 0.5))
        # Centred as Qt centres, each half rounded down on its own.
        offset = (form[0] // 2 - CONTENT[0] // 2, form[1] // 2 - CONTENT[1] // 2)
        return fit * ratio, offset

    def step(self, browser, before, act, name):
        """The page once act() has changed it."""
        act()
        wait_until(lambda: differs(browser.screenshot(), before), f"{name} to change the page")
        return self.shot(browser, name)

    def shot(self, browser, name):
        shot = browser.stable_screenshot()
        shot.save(SCREENSHOTS / f"fit-{name}.png")
        return shot

    def at(self, offset, place):
        return (offset[0] + place[0], offset[1] + place[1])

    def assertPictureShown(self, shot, picture, place, scale, name, marker=None, edges=(), cut_below=False):
        """The picture at place as the rules for this scale draw it, a picture
        pixel in from its edges. Below one device pixel per picture pixel a
        marker (a column of the picture) inverts the device column its middle
        falls in, after the mean: that column is checked for the inversion,
        the rest against the mean."""
        inside = picture.crop((1, 1, picture.width - 1, picture.height - 1))
        where = (place[0] + 1, place[1] + 1)
        # Exact at whole ratios, where pixels are copied; at other ratios the
        # page's colours may differ from the pictures' by a few steps (the
        # means are summed in single precision), far less than a picture
        # pixel out of place would make them.
        alternatives = []
        if scale >= 1:
            expected, box = at_device_centres(inside, where, scale)
            allowed = 0 if scale == int(scale) else 6
            # Qt 6.4's painter takes a device's pixel ratio in steps of
            # 1/65536 (later Qts take it whole), so a device pixel whose
            # centre lies a hair from a picture pixel's edge may show the
            # pixel on the other side of it.
            painted = int(scale * 65536) / 65536
            if painted != scale:
                alternative, where_painted = at_device_centres(inside, where, painted)
                alternatives.append(Image.new(expected.mode, expected.size))
                alternatives[0].paste(alternative, (where_painted[0] - box[0], where_painted[1] - box[1]))
        else:
            expected, box = at_device_means(inside, where, scale)
            allowed = 10
        shown = shot.crop(box)
        if marker is not None and scale < 1:
            column = int((place[0] + marker + 0.5) * scale) - box[0]
            middle = expected.height // 2
            was, now = expected.getpixel((column, middle)), shown.getpixel((column, middle))
            self.assertTrue(all(abs(255 - a - b) <= allowed for a, b in zip(was, now)),
                            f"{name}: the marker does not invert its column ({was} shows {now})")
            for image in (shown, expected):
                image.paste((0, 0, 0), (column, 0, column + 1, image.height))
        # Where a picture ends inside another, a device pixel straddling the
        # edge shows the mean of the picture pixels alone.
        for edge in edges if scale < 1 else ():
            column = int((place[0] + edge) * scale) - box[0]
            for image in (shown, expected):
                image.paste((0, 0, 0), (column - 1, 0, column + 1, image.height))
        # A picture that goes on below what is shown of it (the info page's,
        # in its scroll box): the last device row also takes in rows below.
        if cut_below and scale < 1:
            shown, expected = (image.crop((0, 0, image.width, image.height - 2)) for image in (shown, expected))
        worst = largest_difference(shown, expected, *alternatives)
        if worst > allowed:
            shown.save(SCREENSHOTS / f"fit-{name}-shown.png")
            expected.save(SCREENSHOTS / f"fit-{name}-expected.png")
        self.assertLessEqual(worst, allowed, f"{name}: the picture is not drawn as its scale asks (off by {worst})")

    def assertWholeAndCentred(self, shot, scale, offset, name):
        """The content lies inside the page, and around it there is only the
        form's background: no scroll bar and nothing cut off."""
        left, top = round(offset[0] * scale), round(offset[1] * scale)
        right, bottom = round((offset[0] + CONTENT[0]) * scale), round((offset[1] + CONTENT[1]) * scale)
        self.assertGreaterEqual(left, 0)
        self.assertGreaterEqual(top, 0)
        self.assertLessEqual(right, shot.width)
        self.assertLessEqual(bottom, shot.height)
        self.assertLessEqual(abs(left - (shot.width - right)), 2 * max(1, scale), f"{name}: not centred across")
        self.assertLessEqual(abs(top - (shot.height - bottom)), 2 * max(1, scale), f"{name}: not centred down")
        for box in ((0, 0, shot.width, max(0, top - 1)), (0, min(shot.height, bottom + 1), shot.width, shot.height),
                    (0, 0, max(0, left - 1), shot.height), (min(shot.width, right + 1), 0, shot.width, shot.height)):
            if box[2] > box[0] and box[3] > box[1]:
                colours = shot.crop(box).getcolors(1 << 16)
                self.assertEqual([colour for _, colour in colours], [BACKGROUND],
                                 f"{name}: something besides the background around the form in {box}")

    def assertView(self, shot, scale, offset, p, name):
        if scale >= 1:
            overview = self.views.expected_overview(p)
            inside = self.views.expected_viewport_inside(p)
        else:
            overview = self.views.overview.crop((0, 0) + OVERVIEW_SIZE)
            inside = Image.new("RGB", VIEWPORT_SIZE, (78, 78, 78))
            inside.paste(self.views.magnifier, (MAGNIFIER_START - p, 0))
            inside = inside.crop((FRAME, FRAME, VIEWPORT_SIZE[0] - FRAME, VIEWPORT_SIZE[1] - FRAME))
        self.assertPictureShown(shot, overview, self.at(offset, OVERVIEW), scale, f"{name}-overview",
                                marker=overview_column(p))
        start = MAGNIFIER_START - p - FRAME
        self.assertPictureShown(shot, inside, self.at(offset, (VIEWPORT[0] + FRAME, VIEWPORT[1] + FRAME)), scale,
                                f"{name}-magnifier", marker=MAGNIFIER_MARKER - FRAME,
                                edges=(start, start + self.views.magnifier.width))

    def assertLinesStandOut(self, shot, scale, offset, name):
        """Each marked solar line is darker and each mercury line brighter,
        in the device pixels that its picture pixel touches, than the device
        pixels two beyond them. Lines closer than three picture
        pixels (the pair 8, and 15 with 16) stand out together."""
        pixels = shot.load()

        def device_columns(group):
            """The device columns that the group's picture pixels touch."""
            left = offset[0] + OVERVIEW[0]
            return (int((left + math.floor(group[0])) * scale),
                    math.ceil((left + math.floor(group[-1]) + 1) * scale) - 1)

        def groups(columns):
            found = []
            for column in sorted(columns):
                if found and column - found[-1][-1] < 3:
                    found[-1].append(column)
                else:
                    found.append([column])
            return found

        def check(columns, rows, darker, kind):
            y = int((offset[1] + OVERVIEW[1] + (rows[0] + rows[1]) / 2) * scale)
            spans = {tuple(group): device_columns(group) for group in groups(columns)}
            for group, (first, last) in spans.items():
                inside = [sum(pixels[x, y]) for x in range(first, last + 1)]
                # A neighbour that falls on another line, as the next one
                # does for line 9 below 0.7, is left out.
                others = [span for span in spans.values() if span != (first, last)]
                beside = [sum(pixels[x, y]) for x in (first - 2, last + 2)
                          if not any(low - 1 <= x <= high + 1 for low, high in others)]
                stands_out = max(inside) > max(beside) if not darker else min(inside) < min(beside)
                self.assertTrue(stands_out, f"{name}: the {kind} line at {group[0]:.1f} vanished")
        check(solar_line_columns(), SOLAR_ROWS, True, "solar")
        check(mercury_line_columns(self.views.overview), MERCURY_ROWS, False, "mercury")

    def click(self, browser, scale, ratio, offset, place):
        """A click on the form's place, in the page's CSS pixels."""
        x = (offset[0] + place[0] + 0.5) * scale / ratio
        y = (offset[1] + place[1] + 0.5) * scale / ratio
        browser.click(x, y)

    def test_each_page_shows_the_whole_form_and_walks(self):
        for name, (width, height, ratio) in PAGES.items():
            with self.subTest(page=name):
                browser, fit = self.open(width, height, ratio)
                scale, offset = self.geometry(fit, width, height, ratio)
                shot = self.shot(browser, name)
                self.assertEqual(shot.size, (round(width * ratio), round(height * ratio)))
                self.assertWholeAndCentred(shot, scale, offset, name)
                self.assertView(shot, scale, offset, START, f"{name}-start")
                if scale < 1:
                    self.assertLinesStandOut(shot, scale, offset, name)

                shot = self.step(browser, shot, lambda: browser.press("Right"), f"{name}-Right")
                self.assertView(shot, scale, offset, 731, f"{name}-Right")
                shot = self.step(browser, shot, lambda: browser.press("End"), f"{name}-End")
                shot = self.step(browser, shot, lambda: self.click(browser, scale, ratio, offset, LEFT_ARROW),
                                 f"{name}-arrow")
                self.assertView(shot, scale, offset, 2999, f"{name}-arrow")
                shot = self.step(browser, shot, lambda: browser.press("Home"), f"{name}-Home")
                shot = self.step(browser, shot, lambda: self.click(browser, scale, ratio, offset, TROUGH),
                                 f"{name}-trough")
                self.assertView(shot, scale, offset, 10, f"{name}-trough")

                shot = self.step(browser, shot, lambda: self.click(browser, scale, ratio, offset, INFO_BUTTON),
                                 f"{name}-info")
                info = self.views.info.crop((0, 0, 800, INFO_VISIBLE_ROWS))
                self.assertPictureShown(shot, info, self.at(offset, INFO_PICTURE), scale, f"{name}-info",
                                        cut_below=True)
                shot = self.step(browser, shot, lambda: self.click(browser, scale, ratio, offset, BACK_BUTTON),
                                 f"{name}-back")
                self.assertView(shot, scale, offset, 10, f"{name}-back")

    def test_turning_the_device_keeps_the_view(self):
        width, height, ratio = PAGES["tablet-upright"]
        browser, fit = self.open(width, height, ratio, touch=True)
        # A tap first: keys then go to the form, as on a tablet with a keyboard.
        scale, offset = self.geometry(fit, width, height, ratio)
        self.click(browser, scale, ratio, offset, (8 + 3 + 500, 8 + 298 + 8))
        self.assertView(self.shot(browser, "turn-start"), scale, offset, 740, "turn-start")
        for _ in range(7):
            browser.press("Right")
        for turned in ((height, width), (width, height)):
            browser.page("Emulation.setDeviceMetricsOverride", width=turned[0], height=turned[1],
                         deviceScaleFactor=ratio, mobile=True)
            fit = self.wait_fitted(browser, *turned)
            scale, offset = self.geometry(fit, *turned, ratio)
            shot = self.shot(browser, f"turned-{turned[0]}")
            self.assertWholeAndCentred(shot, scale, offset, f"turned to {turned}")
            self.assertView(shot, scale, offset, 747, f"turned-{turned[0]}")
        # The info page stays open through a turn as well.
        self.click(browser, scale, ratio, offset, INFO_BUTTON)
        browser.page("Emulation.setDeviceMetricsOverride", width=height, height=width,
                     deviceScaleFactor=ratio, mobile=True)
        fit = self.wait_fitted(browser, height, width)
        scale, offset = self.geometry(fit, height, width, ratio)
        info = self.views.info.crop((0, 0, 800, INFO_VISIBLE_ROWS))
        self.assertPictureShown(self.shot(browser, "turned-info"), info, self.at(offset, INFO_PICTURE), scale,
                                "turned-info", cut_below=True)

    def test_phone_upright_asks_to_turn_it(self):
        for (width, height), asks in (((390, 760), True), ((760, 390), False), ((1366, 657), False)):
            with self.subTest(page=(width, height)):
                browser, _ = self.open(width, height, 3 if width < 1000 else 1)
                note = browser.evaluate("getComputedStyle(document.getElementById('turn')).display")
                self.assertEqual(note != "none", asks)
                if asks:
                    # The note lets taps through to the form beneath it.
                    self.assertEqual(browser.evaluate("getComputedStyle(document.getElementById('turn'))"
                                                      ".pointerEvents"), "none")

    def test_asks_to_turn_from_the_first_paint(self):
        """Where the program will ask to turn the device, the page asks from
        its first paint, over the loading screen, and where the program will
        not, the page never does; once the program has fitted the form, the
        page asks exactly where the program does."""
        # CSS width, height and device pixel ratio of each page, and whether
        # it is to be turned: held upright with the form below half its size.
        pages = {
            "phone-upright": (412, 823, 1.75, True),
            "narrow-upright": (520, 900, 2, True),
            "wide-upright": (530, 900, 2, False),
            "tablet-upright": (820, 1180, 2, False),
            "square": (500, 500, 1, False),
            "phone-sideways": (844, 390, 3, False),
            "small-phone-sideways": (568, 320, 2, False),
        }
        for name, (width, height, ratio, asks) in pages.items():
            with self.subTest(page=name), Chromium(width, height, scale=ratio, touch=True) as browser:
                request = self.open_held(browser)
                self.assertTrue(browser.evaluate("!document.getElementById('status').hidden"
                                                 " && !('fit' in document.documentElement.dataset)"))
                self.assertEqual(self.asks_to_turn(browser, ratio), asks, f"{name} while loading")

                browser.page("Fetch.continueRequest", requestId=request["params"]["requestId"])
                browser.page("Fetch.disable")
                browser.wait_running()
                wait_until(lambda: browser.evaluate("'fit' in document.documentElement.dataset"),
                           "the program to fit the form")
                told = browser.evaluate("document.documentElement.classList.contains('turn-device')")
                self.assertEqual(told, asks, f"{name}: the program's word")
                self.assertEqual(self.asks_to_turn(browser, ratio), told, f"{name} once running")
                # The program's word decides, whatever the page's size says.
                browser.evaluate("kelvaroPage.fitted(Number(document.documentElement.dataset.fit), "
                                 f"{'false' if told else 'true'})")
                self.assertEqual(self.asks_to_turn(browser, ratio), not told, f"{name} told otherwise")

    def test_a_failed_start_does_not_ask_to_turn(self):
        """Where the program cannot start, the page's message stands alone,
        also on a page that asked to turn the device while it loaded."""
        with Chromium(412, 823, scale=1.75, touch=True) as browser:
            request = self.open_held(browser)
            self.assertTrue(self.asks_to_turn(browser, 1.75), "while loading")
            browser.page("Fetch.failRequest", requestId=request["params"]["requestId"], errorReason="Failed")
            wait_until(lambda: browser.evaluate("window.kelvaroState === 'failed'"), "the page's message")
            self.assertFalse(self.asks_to_turn(browser, 1.75))

    def open_held(self, browser):
        """Opens the page with the program's code held back, so that the page
        stays loading; returns the held request."""
        browser.page("Fetch.enable", patterns=[{"urlPattern": "*.wasm*"}])
        browser.open(self.server.url)

        def held():
            browser.pump(0.05)
            return next((event for event in browser.events
                         if event.get("method") == "Fetch.requestPaused"), None)
        return wait_until(held, "the request for the program's code")

    def asks_to_turn(self, browser, ratio):
        """Whether the hint to turn the device is seen: laid out, and its own
        colour on the screen just inside its corner, over all else."""
        left, top, width, height, colour = browser.evaluate(
            "(() => { const hint = document.getElementById('turn'); const box = hint.getBoundingClientRect();"
            " return [box.left, box.top, box.width, box.height, getComputedStyle(hint).backgroundColor]; })()")
        if width == 0 or height == 0:
            return False
        own = tuple(int(part) for part in re.findall(r"\d+", colour)[:3])
        return browser.screenshot().getpixel((int((left + 2) * ratio), int((top + 2) * ratio))) == own


if __name__ == "__main__":
    unittest.main(verbosity=2)
