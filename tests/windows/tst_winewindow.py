"""kelvaro.exe in a real window under Wine, on Xvfb with openbox, at 96 and
at 144 DPI (Wine's LogPixels, which Qt, aware of each monitor's DPI, takes
for the scale 1 or 1.5). It starts maximized with the first view; after
Right five times, Page Down, End, Home and a click into the scroll bar's
trough the window shows the view at the pixel each step leads to, then the
info page and, after Zurück, the view again. A view is checked against the
pictures themselves: every device pixel of the overview and of the
magnifier is the picture pixel its centre lies in, with the markers where
the position puts them. The close box ends the program with exit code 0.
The MSI installs silently into Program Files with a Start-menu entry, the
installed program starts, and the silent removal leaves nothing behind. The
zip, unpacked into a folder as onto a USB stick, holds the program, the
read-me and the licences, and the program starts from there. All of them
are the files of the delivery folder that scripts/windows names."""

import os
import subprocess
import sys
import tempfile
import unittest
import zipfile
from pathlib import Path

from desktop import Desktop, wait_until
from views import LAST, START
from views import (BACK_BUTTON, INFO_BUTTON, INFO_PICTURE, INFO_VISIBLE_ROWS, MAGNIFIER_START, OVERVIEW, VIEWPORT,
                   FRAME, Views, at_device_centres, differs, scaled_point)

DIST = Path(sys.argv.pop(1))
VERSION = sys.argv.pop(1)
PROGRAM = DIST / "kelvaro.exe"
MSI = DIST / f"kelvaro-{VERSION}.msi"
ZIP = DIST / f"kelvaro-{VERSION}-windows.zip"
LICENCES = ["Kelvaro.txt", "Liberation-Sans.txt", "Qt-GPL-3.0.txt", "Qt-LGPL-3.0.txt", "Qt.txt", "libjpeg-turbo.txt"]
GUIDES = ["arbeitsblatt.html", "datenschutz.html", "installieren.html", "unterricht.html"]
RESOURCES = Path(sys.argv.pop(1))
SCREENSHOTS = Path(sys.argv.pop(1))
DPI = int(sys.argv.pop(1))
SCALE = DPI / 96

# The spectrum scroll bar (ScrollBar1 inside Panel1): a spot in its trough
# near its right end, right of the thumb whenever the view is near pixel 0.
TROUGH = (8 + 3 + 1031 - 40, 8 + 298 + 8)
WINE_ENV = {"WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml=", "WINEARCH": "win64"}


def wine(env, *argv, check=False):
    """Runs a Windows program to its end; returns what it wrote."""
    return subprocess.run(["wine", *argv], env=env, check=check, capture_output=True, text=True,
                          errors="replace", timeout=180)


def wine_prefix(folder, dpi):
    """A new Wine prefix in folder, its screen at this DPI."""
    env = dict(os.environ, WINEPREFIX=str(folder), **WINE_ENV)
    env.pop("DISPLAY", None)
    wine(env, "wineboot", "--init", check=True)
    wine(env, "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(dpi), "/f",
         check=True)
    wine(env, "reg", "add", r"HKCU\Software\Wine\WineDbg", "/v", "ShowCrashDialog", "/t", "REG_DWORD", "/d", "0", "/f",
         check=True)
    subprocess.run(["wineserver", "-w"], env=env, timeout=60)
    return env


class WineWindow(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.views = Views(RESOURCES)
        SCREENSHOTS.mkdir(parents=True, exist_ok=True)
        cls.folder = tempfile.TemporaryDirectory(prefix="wine-")
        cls.wine_env = wine_prefix(Path(cls.folder.name, "prefix"), DPI)

    @classmethod
    def tearDownClass(cls):
        subprocess.run(["wineserver", "-k"], env=cls.wine_env, timeout=60)
        cls.folder.cleanup()

    def start(self, desktop, program):
        """Starts a Windows program on the desktop and waits until its window
        is maximized; returns the process and its window."""
        environment = {name: value for name, value in self.wine_env.items() if name.startswith("WINE")}
        process = desktop.start(["wine", str(program)], **environment)
        window = desktop.window("Kelvaro", process)
        wait_until(lambda: desktop.maximized(window), "the window to be maximized")
        return process, window

    def shows(self, desktop, window, expected, name):
        """Waits until every device pixel inside each (picture, place) of
        expected is the picture pixel its centre lies in; a picture pixel
        along the edges is left out, where Qt's clip rounds the box its own
        way. Returns the screenshot."""
        def matches():
            origin = desktop.origin(window)
            shot = desktop.screenshot()
            for picture, place in expected:
                inside = picture.crop((1, 1, picture.width - 1, picture.height - 1))
                wanted, box = at_device_centres(inside, (place[0] + 1, place[1] + 1), SCALE)
                shown = shot.crop((origin[0] + box[0], origin[1] + box[1], origin[0] + box[2], origin[1] + box[3]))
                if differs(shown, wanted):
                    return None
            return shot
        try:
            return wait_until(matches, name)
        except AssertionError:
            desktop.screenshot().save(SCREENSHOTS / f"wine-{DPI}-{name.replace(' ', '-')}.png")
            raise

    def view(self, p):
        """The overview and the magnifier at pixel p, each (picture, place).
        Near pixel 0 the magnifier's picture begins inside its frame, and
        its left edge is a widget's edge of its own."""
        inside = self.views.expected_viewport_inside(p)
        place = (VIEWPORT[0] + FRAME, VIEWPORT[1] + FRAME)
        edge = MAGNIFIER_START - p - FRAME
        if 0 < edge < inside.width:
            magnifier = [(inside.crop((0, 0, edge, inside.height)), place),
                         (inside.crop((edge, 0, inside.width, inside.height)), (place[0] + edge, place[1]))]
        else:
            magnifier = [(inside, place)]
        return [(self.views.expected_overview(p), OVERVIEW), *magnifier]

    def click(self, desktop, window, place):
        x, y = scaled_point(desktop.origin(window), place, SCALE)
        desktop.run("xdotool", "mousemove", str(x), str(y), "click", "1")

    def starts_and_closes(self, program, name):
        """Starts a copy of the program on a desktop of its own, waits for
        its first view and closes it; it must end with exit code 0."""
        with Desktop(1280, 1024) as desktop:
            process, window = self.start(desktop, program)
            self.shows(desktop, window, self.view(START), name)
            desktop.run("wmctrl", "-c", "Kelvaro")
            self.assertEqual(process.wait(20), 0, desktop.report(process))

    def test_steps_info_page_and_close_box(self):
        with Desktop(round(1280 * SCALE), round(1024 * SCALE)) as desktop:
            program, window = self.start(desktop, PROGRAM)
            shot = self.shows(desktop, window, self.view(START), f"the first view at pixel {START}")
            shot.save(SCREENSHOTS / f"main-window-wine-{DPI}.png")

            steps = [("Right", START + n) for n in range(1, 6)] + [("Next", START + 15), ("End", LAST), ("Home", 0)]
            for key, p in steps:
                desktop.run("xdotool", "key", key)
                self.shows(desktop, window, self.view(p), f"the view at pixel {p} after {key}")
            self.click(desktop, window, TROUGH)
            self.shows(desktop, window, self.view(10), "the view at pixel 10 after a click into the trough")

            self.click(desktop, window, INFO_BUTTON)
            info = self.views.info.crop((0, 0, 800, INFO_VISIBLE_ROWS))
            shot = self.shows(desktop, window, [(info, INFO_PICTURE)], "the info page")
            shot.save(SCREENSHOTS / f"info-page-wine-{DPI}.png")
            self.click(desktop, window, BACK_BUTTON)
            self.shows(desktop, window, self.view(10), "the view at pixel 10 after Zurück")

            desktop.run("wmctrl", "-c", "Kelvaro")
            self.assertEqual(program.wait(20), 0, desktop.report(program))

    @unittest.skipIf(DPI != 96, "installing does not depend on the screen")
    def test_msi_installs_starts_and_goes_away_silently(self):
        drive = Path(self.wine_env["WINEPREFIX"], "drive_c")
        folder = drive / "Program Files" / "Kelvaro"
        menu = Path("Microsoft", "Windows", "Start Menu", "Programs", "Kelvaro.lnk")
        uninstall = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"

        def msiexec(action):
            result = wine(self.wine_env, "msiexec", action, str(MSI), "/qn")
            self.assertEqual(result.returncode, 0, f"msiexec {action}: {result.stderr}")
            subprocess.run(["wineserver", "-w"], env=self.wine_env, timeout=60)

        def installed_programs():
            return wine(self.wine_env, "reg", "query", uninstall, "/s").stdout

        msiexec("/i")
        self.assertTrue((folder / "kelvaro.exe").is_file(), "kelvaro.exe is not in Program Files\\Kelvaro")
        self.assertEqual((folder / "kelvaro.exe").read_bytes(), PROGRAM.read_bytes(),
                         "the installed kelvaro.exe is not the delivered one")
        self.assertEqual(sorted(p.name for p in (folder / "Lizenzen").iterdir()), LICENCES)
        # Windows puts a per-machine entry into the menu of all users; Wine
        # puts it into the installing user's.
        entries = [entry for entry in [drive / "ProgramData" / menu,
                                       *drive.glob(f"users/*/AppData/Roaming/{menu.as_posix()}")] if entry.is_file()]
        self.assertEqual(len(entries), 1, "no Start-menu entry Kelvaro")
        programs = installed_programs()
        for value in ("DisplayName    REG_SZ    Kelvaro", "Publisher    REG_SZ    Kelvaro-Team",
                      f"DisplayVersion    REG_SZ    {VERSION}"):
            self.assertIn(value, programs, "the entry under installed programs")
        self.starts_and_closes(folder / "kelvaro.exe", "the installed program's first view")

        msiexec("/x")
        self.assertFalse(folder.exists(), f"left behind: {sorted(p.name for p in folder.rglob('*'))}")
        self.assertFalse(entries[0].exists(), "the Start-menu entry is still there")
        self.assertNotIn("Kelvaro", installed_programs(), "the entry under installed programs is still there")

    @unittest.skipIf(DPI != 96, "the zip's contents do not depend on the screen")
    def test_zip_unpacks_and_starts_without_installing(self):
        stick = Path(self.wine_env["WINEPREFIX"], "drive_c", "stick")
        with zipfile.ZipFile(ZIP) as archive:
            archive.extractall(stick)
        folder = stick / "Kelvaro"
        self.assertEqual(sorted(p.name for p in folder.iterdir()),
                         ["Anleitungen", "LIESMICH.txt", "Lizenzen", "kelvaro.exe"])
        self.assertEqual(sorted(p.name for p in (folder / "Lizenzen").iterdir()), LICENCES)
        for guides in (folder / "Anleitungen", DIST / "Anleitungen"):
            self.assertEqual(sorted(p.name for p in guides.iterdir()), GUIDES, guides)
            for page in guides.iterdir():
                self.assertIn(b'<html lang="de">', page.read_bytes(), page)
        self.assertEqual((folder / "kelvaro.exe").read_bytes(), PROGRAM.read_bytes(),
                         "the zip's kelvaro.exe is not the delivered one")
        readme = (folder / "LIESMICH.txt").read_bytes()
        self.assertIn(f"msiexec /i kelvaro-{VERSION}.msi /qn".encode(), readme)
        self.assertNotIn(b"\n", readme.replace(b"\r\n", b""), "LIESMICH.txt has a line end without CR")
        self.starts_and_closes(folder / "kelvaro.exe", "the first view of the program from the zip")


if __name__ == "__main__":
    unittest.main(verbosity=2)
