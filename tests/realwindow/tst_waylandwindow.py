"""The built program as a native Wayland client of a headless sway: its
window carries the title and the app id that desktops match with the
program's desktop entry and icon, it shows its first view on the screen while
another workspace has the focus, keys move both markers once it has the
focus, a mouse drag across the overview moves both markers column by column
and leaves the keys with the scroll bar, the info page and "Zurück" work, and
the close box ends it with exit code 0. The headless desktop has no pointer of
its own: the drag comes from a virtual one, and buttons are pressed from the
keyboard (Tab to them, then Space), as a keyboard user would."""

import sys
import unittest
from pathlib import Path

from desktop import SwayDesktop, wait_until
from views import LAST, NORMAL_BOUNDS, OVERVIEW_DRAG, START, Views, overview_point, pressed_position

PROGRAM = sys.argv.pop(1)
RESOURCES = Path(sys.argv.pop(1))
SCREENSHOTS = Path(sys.argv.pop(1))

APP_ID = "de.kelvaro.Kelvaro"
# No frame around a Wayland window: its contents fill its normal bounds.
NORMAL_SIZE = NORMAL_BOUNDS[2:]
# An overview row below the picture and the scroll bar under it.
BELOW_OVERVIEW = 300


class WaylandWindow(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.views = Views(RESOURCES)
        SCREENSHOTS.mkdir(parents=True, exist_ok=True)

    def shows(self, desktop, p):
        origin = desktop.origin()
        shot = desktop.screenshot()
        return shot if self.views.shows(shot, origin, p) else None

    def shows_info(self, desktop):
        origin = desktop.origin()
        shot = desktop.screenshot()
        return shot if self.views.shows_info(shot, origin) else None

    def press(self, desktop, *keys):
        for key in keys:
            desktop.key(key)

    def start_program(self, desktop):
        """Starts the program as a Wayland client and waits until it shows
        its first view; returns the process and that screenshot."""
        program = desktop.start([PROGRAM], QT_QPA_PLATFORM="wayland")
        shot = wait_until(lambda: self.shows(desktop, START), f"the view at pixel {START}")
        return program, shot

    def assertEndsWhenClosed(self, desktop, program):
        """The compositor asks the window to close; the program ends with 0."""
        desktop.command("kill")
        self.assertEqual(program.wait(10), 0, desktop.report(program))

    def test_unfocused_start_keys_info_page_and_close_box(self):
        with SwayDesktop(APP_ID) as desktop:
            desktop.withhold_focus()
            program, shot = self.start_program(desktop)
            window = desktop.window()
            self.assertEqual(window["name"], "Kelvaro")
            self.assertEqual(window["shell"], "xdg_shell")
            shot.save(SCREENSHOTS / "main-window-wayland.png")
            self.assertFalse(desktop.window()["focused"])

            desktop.command("focus")
            wait_until(lambda: desktop.window()["focused"], "the window to get the focus")
            for key, p in (("Right", START + 1), ("Right", START + 2), ("Left", START + 1), ("Next", START + 11),
                           ("End", LAST)):
                desktop.key(key)
                wait_until(lambda: self.shows(desktop, p), f"the view at pixel {p} after {key}")

            # From the scroll bar past the readout to "Info", then on past
            # "Ende" to "Zurück" on the page.
            self.press(desktop, "Tab", "Tab", "space")
            shot = wait_until(lambda: self.shows_info(desktop), "the info page")
            shot.save(SCREENSHOTS / "info-page-wayland.png")
            self.press(desktop, "Tab", "Tab", "space")
            wait_until(lambda: self.shows(desktop, LAST), f"the view at pixel {LAST} after Zurück")

            self.assertEndsWhenClosed(desktop, program)

    def test_overview_drag(self):
        # The virtual pointer gives the seat its pointer only when it is
        # made; made after the program's start, the program might bind that
        # pointer after the first press had gone by, as with a mouse plugged
        # in and clicked at once. It waits in the screen's bottom right
        # corner, outside the window's contents, for the first view's check.
        with SwayDesktop(APP_ID) as desktop, desktop.pointer() as mouse:
            mouse.move(mouse.screen[0] - 1, mouse.screen[1] - 1)
            program, _ = self.start_program(desktop)
            wait_until(lambda: desktop.window()["focused"], "the window to get the focus")
            for step, (column, row) in enumerate(OVERVIEW_DRAG):
                left, top = desktop.origin()
                x, y = overview_point(column, row)
                mouse.move(left + x, top + y)
                if step == 0:
                    mouse.press()
                # sway draws its pointer into the screenshots; straight
                # down below the picture and its scroll bar it hides
                # nothing that the view's check compares, and the drag
                # stays in the same column.
                mouse.move(left + x, top + overview_point(column, BELOW_OVERVIEW)[1])
                p = pressed_position(column)
                wait_until(lambda: self.shows(desktop, p), f"the view at pixel {p} at overview column {column}")
            mouse.release()

            desktop.key("Right")
            wait_until(lambda: self.shows(desktop, p + 1), f"the view at pixel {p + 1} after Right")
            self.assertEndsWhenClosed(desktop, program)

    # A Wayland client cannot place its window, and the compositor draws the
    # frame; what the program chooses is the size of its contents outside the
    # tiled or maximized state: the stored bounds' size.
    def test_normal_size_when_floating(self):
        with SwayDesktop(APP_ID) as desktop:
            program, _ = self.start_program(desktop)
            desktop.command("floating enable")
            wait_until(lambda: (desktop.window()["window_rect"]["width"],
                                desktop.window()["window_rect"]["height"]) == NORMAL_SIZE,
                       f"the floating window's contents to measure {NORMAL_SIZE}")
            wait_until(lambda: self.shows(desktop, START), f"the view at pixel {START} in the floating window")
            self.assertEndsWhenClosed(desktop, program)

    def test_end_button(self):
        with SwayDesktop(APP_ID) as desktop:
            program, _ = self.start_program(desktop)
            wait_until(lambda: desktop.window()["focused"], "the window to get the focus")
            self.press(desktop, "Tab", "Tab", "Tab", "space")
            self.assertEqual(program.wait(10), 0, desktop.report(program))


if __name__ == "__main__":
    unittest.main(verbosity=2)
