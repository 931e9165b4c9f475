"""The page in Firefox ESR and in WebKitGTK (the engine of Safari, in
Debian's MiniBrowser), each a real window on Xvfb with openbox: the first
view with its pictures and markers exact, and a few keys, pressed without
a click first, each moving the view where it must go. In WebKitGTK also the
fit: in a small window, and in the same turned upright, the form is drawn
smaller, whole and centred in the page."""

import shutil
import sys
import tempfile
import unittest
from pathlib import Path

from PIL import Image, ImageChops

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "realwindow"))

from desktop import Desktop  # noqa: E402
from pages import Server, wait_until  # noqa: E402
from views import LAST, START  # noqa: E402
from views import BACKGROUND, LAYOUT, OVERVIEW, Views, fit_of  # noqa: E402

PAGE = Path(sys.argv.pop(1))
RESOURCES = Path(sys.argv.pop(1))
BROWSER = sys.argv.pop(1)

MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"
# Firefox without its first-run pages, updates, reports and connections of
# its own (this machine refuses them), with WebGL drawn in software.
FIREFOX_PREFS = """
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.aboutwelcome.enabled", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
user_pref("app.update.disabledForTesting", true);
user_pref("network.captive-portal-service.enabled", false);
user_pref("network.connectivity-service.enabled", false);
user_pref("browser.safebrowsing.malware.enabled", false);
user_pref("browser.safebrowsing.phishing.enabled", false);
user_pref("extensions.update.enabled", false);
user_pref("webgl.force-enabled", true);
user_pref("layout.css.devPixelsPerPx", "1.0");
// The page asks to keep its offline copy, which Firefox puts to the user in
// a panel that takes the keyboard until it is answered; here it is answered
// as a teacher who allowed it once.
user_pref("dom.storageManager.prompt.testing", true);
user_pref("dom.storageManager.prompt.testing.allow", true);
"""


# The margin of the form's own colour inside its content, in its pixels.
MARGIN = 8


def drawn_box(shot, page):
    """The box of what is not the form's background in the page's part of
    the screenshot (left, top, right, bottom, on the screen), leaving out
    the page's outermost pixels, where the browser draws its bar's edge."""
    left, top, width, height = (page[0] + 3, page[1] + 3, page[2] - 6, page[3] - 6)
    background = Image.new("RGB", (width, height), BACKGROUND)
    box = ImageChops.difference(shot.crop((left, top, left + width, top + height)), background).getbbox()
    return box and (left + box[0], top + box[1], left + box[2], top + box[3])


class Browser(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.views = Views(RESOURCES)

    def find_view(self, shot, p):
        """The top left of the layout in the screenshot, where it shows the
        view at pixel p exactly, found by the overview's first row."""
        row = self.views.expected_overview(p).crop((0, 0, 999, 1)).tobytes()
        for y in range(shot.height):
            found = shot.crop((0, y, shot.width, y + 1)).tobytes().find(row)
            if found >= 0 and found % 3 == 0:
                origin = (found // 3 - OVERVIEW[0], y - OVERVIEW[1])
                if self.views.shows(shot, origin, p):
                    return origin
        return None

    def start(self, desktop, url, profile):
        if BROWSER == "firefox":
            Path(profile, "user.js").write_text(FIREFOX_PREFS)
            argv = ["firefox-esr", "--no-remote", "--profile", profile, "--kiosk", url]
        else:
            argv = [MINIBROWSER, url]
        return desktop.start(argv, HOME=profile, XDG_CACHE_HOME=profile, XDG_DATA_HOME=profile,
                             XDG_CONFIG_HOME=profile, MOZ_CRASHREPORTER_DISABLE="1", LIBGL_ALWAYS_SOFTWARE="1")

    def test_first_view_and_keys(self):
        profile = tempfile.mkdtemp(prefix=f"{BROWSER}-")
        try:
            with Server(PAGE) as server, Desktop(1400, 1000) as desktop:
                browser = self.start(desktop, server.url, profile)
                if BROWSER == "webkit":
                    # MiniBrowser opens a window smaller than the layout, in
                    # which the form scrolls; maximized, it shows all of it.
                    window = desktop.window("Kelvaro", browser)
                    desktop.set_maximized(window, True)
                origin = wait_until(lambda: self.find_view(desktop.screenshot(), START),
                                    f"the first view: {desktop.report(browser)}", timeout=120)
                # The form is found anew after each key: Firefox's kiosk
                # window may still be going full screen after the first view,
                # and the page fits and centres the form again when it has.
                for key, p in (("Right", START + 1), ("End", LAST), ("Home", 0)):
                    desktop.run("xdotool", "key", key)
                    origin = wait_until(lambda: self.find_view(desktop.screenshot(), p),
                                        f"the view at {p} after {key}")
                if BROWSER == "webkit":
                    self.fits_small_and_turned(desktop, window, origin)
        finally:
            shutil.rmtree(profile, ignore_errors=True)

    def fits_small_and_turned(self, desktop, window, origin):
        """The page lies below the browser's bar and fills the rest of the
        window; its height follows from where the form, at its own size,
        stands centred in it. Shrunk and then turned, the window shows the
        form smaller, whole and centred."""
        left, top, width, height = desktop.client_area(window)
        page_height = 2 * (top + height - origin[1] - LAYOUT[3] // 2)
        bar = height - page_height
        desktop.set_maximized(window, False)
        for size in ((900, 560 + bar), (560, 900 + bar)):
            desktop.run("wmctrl", "-i", "-r", str(window), "-e", f"0,20,20,{size[0]},{size[1]}")

            def fitted():
                left, top, width, height = desktop.client_area(window)
                if (width, height) != size:
                    return None
                page = (left, top + bar, width, height - bar)
                fit = fit_of(page[2], page[3])
                expected = (page[0] + page[2] / 2 - (LAYOUT[2] / 2 - MARGIN) * fit,
                            page[1] + page[3] / 2 - (LAYOUT[3] / 2 - MARGIN) * fit,
                            page[0] + page[2] / 2 + (LAYOUT[2] / 2 - MARGIN) * fit,
                            page[1] + page[3] / 2 + (LAYOUT[3] / 2 - MARGIN) * fit)
                box = drawn_box(desktop.screenshot(), page)
                return box if box and all(abs(a - b) <= 3 for a, b in zip(box, expected)) else None
            wait_until(fitted, f"the form fitted to a window of {size[0]} x {size[1]}")


if __name__ == "__main__":
    unittest.main(verbosity=2)
