"""The built program in a real window under Xvfb and openbox, at a whole-number
scale (QT_SCALE_FACTOR): it starts maximized with its title and shows its first
view even when the window manager does not activate it, keys move both
markers, a mouse drag across the overview moves them column by column and
leaves the keys with the scroll bar, the info page shows the decoded info
picture and "Zurück" brings the view back, both the close box and the "Ende"
button end it with exit code 0, and un-maximized the window with its frame
takes its stored bounds. On a 1366 x 768 screen with a tall task bar the
window is lower than its layout, and the mouse wheel scrolls its bottom into
view. At scale 2 every picture pixel must be a crisp 2 x 2 square."""

import sys
import unittest
from pathlib import Path

from desktop import Desktop, wait_until
from views import (BACK_BUTTON, CREDIT_LABEL, CREDIT_LABEL_SIZE, END_BUTTON, INFO_BUTTON, LAST, LAYOUT, NORMAL_BOUNDS,
                   OVERVIEW_DRAG, START, VIEWPORT, VIEWPORT_SIZE, Views, overview_point, pressed_position, scaled_box, scaled_point)

PROGRAM = sys.argv.pop(1)
RESOURCES = Path(sys.argv.pop(1))
SCREENSHOTS = Path(sys.argv.pop(1))
SCALE = int(sys.argv.pop(1))

# A bare spot of the lower panel, away from the spectrum scroll bar, which
# takes the wheel itself.
LOWER_PANEL_SPOT = (8 + 300, 344 + 20)


class RealWindow(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.views = Views(RESOURCES, SCALE)
        SCREENSHOTS.mkdir(parents=True, exist_ok=True)

    def desktop(self, **options):
        return Desktop(1280 * SCALE, 1024 * SCALE, **options)

    def shows(self, desktop, window, p):
        """The screenshot if the window shows the view at pixel p, else None.
        The window's place is read anew each time: the window manager may
        still be moving it."""
        origin = desktop.origin(window)
        shot = desktop.screenshot()
        return shot if self.views.shows(shot, origin, p) else None

    def shows_info(self, desktop, window):
        origin = desktop.origin(window)
        shot = desktop.screenshot()
        return shot if self.views.shows_info(shot, origin) else None

    def click(self, desktop, window, place):
        x, y = scaled_point(desktop.origin(window), place, SCALE)
        desktop.run("xdotool", "mousemove", str(x), str(y), "click", "1")

    def start_maximized(self, desktop):
        """Starts the program and waits until its window is maximized;
        returns the process and its window."""
        program = desktop.start([PROGRAM], QT_SCALE_FACTOR=str(SCALE))
        window = desktop.window("Kelvaro", program)
        wait_until(lambda: desktop.maximized(window), "the window to be maximized")
        return program, window

    def start_program(self, desktop):
        """Starts the program and waits until it shows its first view,
        maximized; returns the process, its window and that screenshot."""
        program, window = self.start_maximized(desktop)
        shot = wait_until(lambda: self.shows(desktop, window, START), f"the view at pixel {START}")
        return program, window, shot

    def test_start_keys_and_close_box(self):
        with self.desktop() as desktop:
            program, window, shot = self.start_program(desktop)
            shot.save(SCREENSHOTS / f"main-window-x11-{SCALE}.png")

            for key, p in (("Right", 731), ("Right", 732), ("Left", 731), ("Next", 741), ("Home", 0)):
                desktop.run("xdotool", "key", key)
                wait_until(lambda: self.shows(desktop, window, p), f"the view at pixel {p} after {key}")

            desktop.run("wmctrl", "-c", "Kelvaro")
            self.assertEqual(program.wait(10), 0, desktop.report(program))

    def test_overview_drag(self):
        with self.desktop() as desktop:
            program, window, _ = self.start_program(desktop)
            for step, (column, row) in enumerate(OVERVIEW_DRAG):
                x, y = scaled_point(desktop.origin(window), overview_point(column, row), SCALE)
                desktop.run("xdotool", "mousemove", str(x), str(y))
                if step == 0:
                    desktop.run("xdotool", "mousedown", "1")
                p = pressed_position(column)
                wait_until(lambda: self.shows(desktop, window, p), f"the view at pixel {p} at overview column {column}")
            desktop.run("xdotool", "mouseup", "1")

            desktop.run("xdotool", "key", "Right")
            wait_until(lambda: self.shows(desktop, window, p + 1), f"the view at pixel {p + 1} after Right")
            desktop.run("wmctrl", "-c", "Kelvaro")
            self.assertEqual(program.wait(10), 0, desktop.report(program))

    def test_first_view_without_activation(self):
        with self.desktop(focus_new=False) as desktop:
            program, window, _ = self.start_program(desktop)
            self.assertNotEqual(desktop.active_window(), window)

            desktop.run("wmctrl", "-i", "-a", str(window))
            wait_until(lambda: desktop.active_window() == window, "the window to be activated")
            desktop.run("xdotool", "key", "Right")
            wait_until(lambda: self.shows(desktop, window, 731), "the view at pixel 731 after Right")
            desktop.run("wmctrl", "-c", "Kelvaro")
            self.assertEqual(program.wait(10), 0, desktop.report(program))

    def test_info_page_and_back(self):
        with self.desktop() as desktop:
            program, window, _ = self.start_program(desktop)
            desktop.run("xdotool", "key", "End")
            wait_until(lambda: self.shows(desktop, window, LAST), f"the view at pixel {LAST}")

            self.click(desktop, window, INFO_BUTTON)
            shot = wait_until(lambda: self.shows_info(desktop, window), "the info page")
            shot.save(SCREENSHOTS / f"info-page-x11-{SCALE}.png")

            self.click(desktop, window, BACK_BUTTON)
            wait_until(lambda: self.shows(desktop, window, LAST), f"the view at pixel {LAST} after Zurück")
            desktop.run("wmctrl", "-c", "Kelvaro")
            self.assertEqual(program.wait(10), 0, desktop.report(program))

    def test_end_button(self):
        with self.desktop() as desktop:
            program, window, _ = self.start_program(desktop)
            self.click(desktop, window, END_BUTTON)
            self.assertEqual(program.wait(10), 0, desktop.report(program))

    def test_small_screen_scrolls_to_the_bottom(self):
        with self.desktop() as desktop:
            program, window, shot = self.start_program(desktop)
            credit = shot.crop(scaled_box(desktop.origin(window), CREDIT_LABEL, CREDIT_LABEL_SIZE, SCALE))
            desktop.run("wmctrl", "-c", "Kelvaro")
            self.assertEqual(program.wait(10), 0, desktop.report(program))

        with Desktop(1366 * SCALE, 768 * SCALE, task_bar=72 * SCALE) as desktop:
            program, window = self.start_maximized(desktop)
            # Qt rounds the window's height in its own pixels half up.
            height = int(desktop.client_area(window)[3] / SCALE + 0.5)
            self.assertLess(height, VIEWPORT[1] + VIEWPORT_SIZE[1], "the magnifier fits without scrolling")
            hidden = LAYOUT[3] - height

            x, y = scaled_point(desktop.origin(window), LOWER_PANEL_SPOT, SCALE)
            desktop.run("xdotool", "mousemove", str(x), str(y), "click", "--repeat", "3", "5")

            def scrolled_origin():
                left, top = desktop.origin(window)
                return left, top - hidden * SCALE

            def shows_bottom(p):
                origin = scrolled_origin()
                shot = desktop.screenshot()
                label = shot.crop(scaled_box(origin, CREDIT_LABEL, CREDIT_LABEL_SIZE, SCALE))
                return self.views.shows(shot, origin, p, hidden) and self.views.shows_magnifier_bottom(shot, origin) \
                    and label == credit and shot
            shot = wait_until(lambda: shows_bottom(START), f"the window's bottom scrolled into view at pixel {START}")
            shot.save(SCREENSHOTS / f"small-screen-x11-{SCALE}.png")
            desktop.run("xdotool", "key", "Right")
            wait_until(lambda: shows_bottom(731), "the view at pixel 731 after Right, scrolled")
            desktop.run("wmctrl", "-c", "Kelvaro")
            self.assertEqual(program.wait(10), 0, desktop.report(program))

    @unittest.skipIf(SCALE != 1, "the stored bounds are in unscaled pixels")
    def test_restored_bounds(self):
        with self.desktop() as desktop:
            program, window, _ = self.start_program(desktop)
            desktop.set_maximized(window, False)
            wait_until(lambda: "_NET_WM_STATE_MAXIMIZED" not in desktop.net_wm_state(window),
                       "the window to be restored")
            # The frame must reach the bounds and then stay there.
            wait_until(lambda: desktop.frame(window) == NORMAL_BOUNDS,
                       f"the frame at {NORMAL_BOUNDS}, not {desktop.frame(window)}", timeout=5)
            wait_until(lambda: self.shows(desktop, window, START), f"the view at pixel {START} in the restored window")
            self.assertEqual(desktop.frame(window), NORMAL_BOUNDS)

            desktop.set_maximized(window, True)
            wait_until(lambda: desktop.maximized(window), "the window to be maximized again")
            desktop.set_maximized(window, False)
            wait_until(lambda: desktop.frame(window) == NORMAL_BOUNDS,
                       "the frame at its bounds after the second restore", timeout=5)
            desktop.run("wmctrl", "-c", "Kelvaro")
            self.assertEqual(program.wait(10), 0, desktop.report(program))


if __name__ == "__main__":
    unittest.main(verbosity=2)
