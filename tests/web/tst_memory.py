"""The page's memory in Debian's Chromium: the program's code sets how far
its memory may grow, and a page that reserves far beyond its need may be
refused or ended on a tablet. Over the whole walk through the form (the
scroll bar's keys, its arrows and trough, Info and Zurück) and then 2,000
random steps (keys, clicks, drags, Info and Zurück, always the same ones)
on the page of the largest iPad, and over the walk on a 5K screen, whose
window takes the most memory, the memory must stay within half of that
limit, and the program must still run; and the limit must not be far
beyond that need either."""

import random
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "realwindow"))

from pages import Chromium, Server, wait_until  # noqa: E402
from views import LAST, START  # noqa: E402
from views import BACK_BUTTON, END_BUTTON, INFO_BUTTON, LAYOUT, Views  # noqa: E402

PAGE = Path(sys.argv.pop(1))
RESOURCES = Path(sys.argv.pop(1))

# CSS width, height and device pixel ratio of each page, with the random
# steps taken on it: a 12.9-inch iPad Pro, the most pixels that the
# program's window fills on a tablet, and a 5K screen. The program's memory
# grows with the window's device pixels.
PAGES = {
    "largest iPad": (1366, 1024, 2, 2000),
    "5K screen": (2560, 1440, 2, 0),
}
SEED = 2016
# ScrollBar1 inside Panel1: its arrows, and its trough right of the thumb.
BAR = (8 + 3, 8 + 298)
BAR_SIZE = (1031, 17)
LEFT_ARROW = (BAR[0] + 8, BAR[1] + 8)
RIGHT_ARROW = (BAR[0] + BAR_SIZE[0] - 8, BAR[1] + 8)
TROUGH = (BAR[0] + 900, BAR[1] + 8)
# "Ende" (105 x 25) ends the program, after which nothing would be measured:
# random steps keep off it.
ENDE = (END_BUTTON[0] - 53, END_BUTTON[1] - 13, END_BUTTON[0] + 53, END_BUTTON[1] + 13)
# Keys that move the view or the focus, and none that presses a button.
KEYS = ("Right", "Left", "Up", "Down", "Next", "Prior", "Home", "End", "Tab")


def memory_limit(wasm):
    """The most memory, in bytes, that the program's code lets it grow to:
    the maximum of the memory that it defines or imports, or None where it
    sets none."""
    data = wasm.read_bytes()
    at = 8

    def number():
        nonlocal at
        value = shift = 0
        while True:
            byte = data[at]
            at += 1
            value |= (byte & 0x7F) << shift
            shift += 7
            if byte < 0x80:
                return value

    def maximum():
        """Of a memory's or table's limits, in pages for a memory."""
        nonlocal at
        flags = data[at]
        at += 1
        number()
        return number() if flags & 1 else None

    def pages():
        nonlocal at
        while at < len(data):
            section = data[at]
            at += 1
            size = number()
            end = at + size
            if section == 5:
                number()
                return maximum()
            if section == 2:
                for _ in range(number()):
                    for _name in range(2):
                        length = number()
                        at += length
                    kind = data[at]
                    at += 1
                    if kind == 2:
                        return maximum()
                    if kind == 1:
                        at += 1
                        maximum()
                    elif kind == 3:
                        at += 2
                    else:
                        number()
            at = end
        return None

    found = pages()
    return None if found is None else found * 65536


class Memory(unittest.TestCase):
    def peak(self):
        """The program's memory: it only ever grows, so its size now is the
        most it has had."""
        return self.browser.evaluate("kelvaroMemory.buffer.byteLength")

    def at(self, place):
        """A place of the form on the page, which shows the form in its
        middle, as Qt centres it."""
        return (self.size[0] // 2 - LAYOUT[2] // 2 + place[0], self.size[1] // 2 - LAYOUT[3] // 2 + place[1])

    def walk(self):
        views = Views(RESOURCES, self.ratio)
        origin = tuple(coordinate * self.ratio for coordinate in self.at((0, 0)))
        browser = self.browser

        def shows(p):
            wait_until(lambda: views.shows(browser.screenshot(), origin, p), f"the view at pixel {p}")
        shows(START)
        for key, p in (("Right", START + 1), ("Left", START), ("Next", START + 10), ("End", LAST), ("Home", 0)):
            browser.press(key)
            shows(p)
        for place, p in ((RIGHT_ARROW, 1), (TROUGH, 11), (LEFT_ARROW, 10)):
            browser.click(*self.at(place))
            shows(p)
        browser.click(*self.at(INFO_BUTTON))
        wait_until(lambda: views.shows_info(browser.screenshot(), origin), "the info page")
        browser.click(*self.at(BACK_BUTTON))
        shows(10)

    def random_steps(self, steps):
        chance = random.Random(SEED)
        ende = self.at(ENDE[:2]) + self.at(ENDE[2:])
        info, back = self.at(INFO_BUTTON), self.at(BACK_BUTTON)

        def anywhere():
            while True:
                place = (chance.uniform(0, self.size[0]), chance.uniform(0, self.size[1]))
                if not (ende[0] <= place[0] <= ende[2] and ende[1] <= place[1] <= ende[3]):
                    return place
        for _ in range(steps):
            step = chance.choices(("key", "click", "drag", "info", "back"), (8, 5, 4, 1, 1))[0]
            if step == "key":
                self.browser.press(chance.choice(KEYS))
            elif step == "click":
                self.browser.click(*anywhere())
            elif step == "drag":
                self.browser.mouse_drag(anywhere(), anywhere())
            else:
                self.browser.click(*(info if step == "info" else back))

    def test_peak_stays_within_half_the_limit(self):
        limit = memory_limit(PAGE / "kelvaro.wasm")
        self.assertIsNotNone(limit, "the program's code sets no limit to its memory")
        print(f"the limit: {limit / 2**20:.0f} MiB")
        peaks = []
        for name, (width, height, self.ratio, steps) in PAGES.items():
            self.size = (width, height)
            with self.subTest(page=name), Server(PAGE) as server, \
                    Chromium(width, height, scale=self.ratio) as self.browser:
                self.browser.open(server.url)
                self.browser.wait_running()
                start = self.peak()
                self.walk()
                walked = self.peak()
                self.random_steps(steps)
                # The last steps are painted a moment later.
                self.browser.pump(1)
                peak = self.peak()
                print(f"{name}: {start / 2**20:.1f} MiB at the start, {walked / 2**20:.1f} MiB after the walk, "
                      f"{peak / 2**20:.1f} MiB after {steps} random steps")
                self.assertEqual(self.browser.state(), "running", self.browser.console[-5:])
                self.assertLessEqual(peak, limit / 2, "the page's memory passed half its limit")
                peaks.append(peak)
        if peaks:
            self.assertLessEqual(limit, 4 * max(peaks), "the limit lets the page reserve far beyond its need")


if __name__ == "__main__":
    unittest.main(verbosity=2)
