"""The built program in a real window under Xvfb and openbox: it starts
maximized with its title, keys move both markers, the info page shows the
decoded info picture and "Zurück" brings the view back, and both the close
box and the "Ende" button end it with exit code 0."""

import io
import subprocess
import sys
import unittest
from pathlib import Path

from PIL import Image, ImageChops

from desktop import Desktop, wait_until

PROGRAM = sys.argv.pop(1)
RESOURCES = Path(sys.argv.pop(1))
SCREENSHOTS = Path(sys.argv.pop(1))

# Places in the window's client area, from its layout.
OVERVIEW = (8 + 19, 8 + 18)          # Image1 inside Panel1
VIEWPORT = (8 + 560, 344 + 40)       # Panel4 inside Panel2
VIEWPORT_SIZE = (265, 313)
FRAME = 10
END_BUTTON = (8 + 880 + 52, 344 + 136 + 12)
INFO_BUTTON = (8 + 880 + 52, 344 + 88 + 12)
BACK_BUTTON = (8 + 928 + 44, 8 + 632 + 20)
INFO_PICTURE = (8 + 40 + 2 + 24, 8 + 16 + 2)   # Image2 in ScrollBox1's viewport
INFO_VISIBLE_ROWS = 653


def inverted(image):
    return ImageChops.invert(image)


def expected_overview(overview, p):
    """The overview picture as shown, with the marker inverting its column."""
    shown = overview.crop((0, 0, 999, 279))
    column = (p + 1) // 3
    if column < 999:
        strip = shown.crop((column, 7, column + 1, 220))
        shown.paste(inverted(strip), (column, 7))
    return shown


def expected_viewport_inside(magnifier, p):
    """The magnifier inside its grey frame, with the marker at column 132."""
    inside = Image.new("RGB", VIEWPORT_SIZE, (78, 78, 78))
    inside.paste(magnifier, (133 - p, 0))
    strip = inside.crop((132, 0, 133, VIEWPORT_SIZE[1]))
    inside.paste(inverted(strip), (132, 0))
    return inside.crop((FRAME, FRAME, VIEWPORT_SIZE[0] - FRAME, VIEWPORT_SIZE[1] - FRAME))


def differs(a, b):
    return ImageChops.difference(a, b).getbbox()


class RealWindow(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.overview = Image.open(RESOURCES / "overview.bmp").convert("RGB")
        cls.magnifier = Image.open(RESOURCES / "magnifier.bmp").convert("RGB")
        djpeg = subprocess.run(["djpeg", "-pnm", str(RESOURCES / "info.jpg")],
                               capture_output=True, check=True)
        cls.info = Image.open(io.BytesIO(djpeg.stdout)).convert("RGB")
        SCREENSHOTS.mkdir(parents=True, exist_ok=True)

    def shows(self, desktop, window, p):
        """The screenshot if the window shows the view at pixel p, else None.
        The window's place is read anew each time: the window manager may
        still be moving it."""
        ox, oy = desktop.origin(window)
        shot = desktop.screenshot()
        overview = shot.crop((ox + OVERVIEW[0], oy + OVERVIEW[1], ox + OVERVIEW[0] + 999, oy + OVERVIEW[1] + 279))
        vx, vy = ox + VIEWPORT[0] + FRAME, oy + VIEWPORT[1] + FRAME
        inside = shot.crop((vx, vy, vx + VIEWPORT_SIZE[0] - 2 * FRAME, vy + VIEWPORT_SIZE[1] - 2 * FRAME))
        if differs(overview, expected_overview(self.overview, p)) or \
                differs(inside, expected_viewport_inside(self.magnifier, p)):
            return None
        return shot

    def shows_info(self, desktop, window):
        x, y = desktop.origin(window)
        shot = desktop.screenshot()
        x, y = x + INFO_PICTURE[0], y + INFO_PICTURE[1]
        shown = shot.crop((x, y, x + 800, y + INFO_VISIBLE_ROWS))
        return None if differs(shown, self.info.crop((0, 0, 800, INFO_VISIBLE_ROWS))) else shot

    def click(self, desktop, window, place):
        x, y = desktop.origin(window)
        desktop.run("xdotool", "mousemove", str(x + place[0]), str(y + place[1]), "click", "1")

    def start_program(self, desktop):
        """Starts the program and waits until it shows its first view,
        maximized; returns the process, its window and that screenshot."""
        program = desktop.start([PROGRAM])
        window = desktop.window("Kelvaro")
        wait_until(lambda: "_NET_WM_STATE_MAXIMIZED_HORZ" in desktop.net_wm_state(window)
                   and "_NET_WM_STATE_MAXIMIZED_VERT" in desktop.net_wm_state(window),
                   "the window to be maximized")
        shot = wait_until(lambda: self.shows(desktop, window, 730), "the view at pixel 730")
        return program, window, shot

    def test_start_keys_and_close_box(self):
        with Desktop() as desktop:
            program, window, shot = self.start_program(desktop)
            shot.save(SCREENSHOTS / "main-window.png")

            for key, p in (("Right", 731), ("Right", 732), ("Left", 731), ("Next", 741), ("Home", 0)):
                desktop.run("xdotool", "key", key)
                wait_until(lambda: self.shows(desktop, window, p), f"the view at pixel {p} after {key}")

            desktop.run("wmctrl", "-c", "Kelvaro")
            self.assertEqual(program.wait(10), 0, program.stderr.read())

    def test_info_page_and_back(self):
        with Desktop() as desktop:
            program, window, _ = self.start_program(desktop)
            desktop.run("xdotool", "key", "End")
            wait_until(lambda: self.shows(desktop, window, 3000), "the view at pixel 3000")

            self.click(desktop, window, INFO_BUTTON)
            shot = wait_until(lambda: self.shows_info(desktop, window), "the info page")
            shot.save(SCREENSHOTS / "info-page.png")

            self.click(desktop, window, BACK_BUTTON)
            wait_until(lambda: self.shows(desktop, window, 3000), "the view at pixel 3000 after Zurück")
            desktop.run("wmctrl", "-c", "Kelvaro")
            self.assertEqual(program.wait(10), 0, program.stderr.read())

    def test_end_button(self):
        with Desktop() as desktop:
            program, window, _ = self.start_program(desktop)
            self.click(desktop, window, END_BUTTON)
            self.assertEqual(program.wait(10), 0, program.stderr.read())


if __name__ == "__main__":
    unittest.main(verbosity=2)
