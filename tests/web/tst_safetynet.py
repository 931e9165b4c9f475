"""The program's safety net in the page: an error that escapes a click
handler shows the program's error message, as on the desktop, and the page
goes on running; without the net the WebAssembly runtime would stop and the
loader would report a crash."""

import sys
import time
import unittest
from pathlib import Path

from pages import Chromium, Server, wait_until
from PIL import ImageChops

PAGE = Path(sys.argv.pop(1))


class SafetyNet(unittest.TestCase):
    def test_error_in_a_handler_is_shown_and_the_page_goes_on(self):
        with Server(PAGE) as server, Chromium() as browser:
            browser.open(server.url)
            browser.wait_running()
            before = browser.stable_screenshot()
            for attempt in range(2):
                browser.click(200, 200)
                shown = wait_until(lambda: (lambda shot: shot if ImageChops.difference(shot, before).getbbox()
                                            else None)(browser.screenshot()), "the error message")
                self.assertIsNotNone(shown)
                time.sleep(1)
                self.assertEqual(browser.state(), "running", browser.console)
                browser.press("Enter")
                wait_until(lambda: ImageChops.difference(browser.screenshot(), before).getbbox() is None,
                           "the error message to close")


if __name__ == "__main__":
    unittest.main(verbosity=2)
