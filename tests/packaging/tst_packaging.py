"""What `cmake --install` and `cpack -G DEB` deliver: a desktop entry and
AppStream metainfo that the desktop's validators accept and that point at the
installed program and icons, icons of every size in the look of the program
icon, and a .deb with the right fields whose program starts from its files
and ends with exit code 0."""

import configparser
import os
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
from pathlib import Path

from PIL import Image

from desktop import Desktop

BUILD = Path(sys.argv.pop(1))
RESOURCES = Path(sys.argv.pop(1))

APP_ID = "de.kelvaro.Kelvaro"
ICON_SIZES = (32, 48, 64, 128, 256)
DESKTOP_FILE = f"usr/share/applications/{APP_ID}.desktop"
METAINFO_FILE = f"usr/share/metainfo/{APP_ID}.metainfo.xml"
PROGRAM = "usr/bin/kelvaro"

BLACK, WHITE, BLUE, RED = (0, 0, 0), (255, 255, 255), (0, 0, 255), (255, 0, 0)


def icon_file(size):
    return f"usr/share/icons/hicolor/{size}x{size}/apps/{APP_ID}.png"


def run(*argv, **kwargs):
    return subprocess.run(argv, capture_output=True, text=True, timeout=240, **kwargs)


def desktop_entry(root):
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    parser.read(root / DESKTOP_FILE, encoding="utf-8")
    return parser["Desktop Entry"]


def picture(path):
    with Image.open(path) as image:
        return image.convert("RGB")


def ink_box(image):
    """The bounding box of everything that is not black."""
    return Image.eval(image.convert("L"), lambda v: 255 if v else 0).getbbox()


class Install(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        cls.root = Path(cls.scratch.name)
        result = run("cmake", "--install", str(BUILD), "--prefix", "/usr",
                     env=dict(os.environ, DESTDIR=str(cls.root)))
        assert result.returncode == 0, result.stdout + result.stderr

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def test_desktop_entry_is_valid_and_starts_the_installed_program(self):
        result = run("desktop-file-validate", str(self.root / DESKTOP_FILE))
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertNotIn("error:", result.stdout)

        entry = desktop_entry(self.root)
        self.assertEqual(entry["Name"], "Kelvaro")
        self.assertTrue(os.access(self.root / "usr/bin" / entry["Exec"], os.X_OK))
        self.assertEqual(entry["Icon"], APP_ID)
        for key in ("Comment", "GenericName", "Keywords"):
            self.assertTrue(entry.get(key), key)
            self.assertTrue(entry.get(f"{key}[de]"), f"{key}[de]")
        self.assertIn("Education", entry["Categories"].split(";"))

    def test_metainfo_is_valid_and_names_the_installed_files(self):
        result = run("appstreamcli", "validate", "--no-net", "--explain", str(self.root / METAINFO_FILE))
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

        component = ElementTree.parse(self.root / METAINFO_FILE).getroot()
        lang = "{http://www.w3.org/XML/1998/namespace}lang"
        self.assertEqual(component.findtext("id"), APP_ID)
        self.assertEqual(component.findtext("launchable"), Path(DESKTOP_FILE).name)
        self.assertTrue((self.root / "usr/bin" / component.findtext("provides/binary")).is_file())
        self.assertEqual({c.text for c in component.iterfind("categories/category")}, {"Education", "Science"})
        for element in ("summary", "description/p"):
            languages = {e.get(lang) for e in component.iterfind(element)}
            self.assertEqual(languages, {None, "de"}, element)
        self.assertEqual(component.find("content_rating").get("type"), "oars-1.1")
        self.assertEqual(component.find("releases/release").get("version"), "1.0.0")

    def test_small_icon_is_the_program_icon(self):
        installed = picture(self.root / icon_file(32))
        program_icon = picture(RESOURCES / "mainicon.ico")
        self.assertEqual(installed.size, (32, 32))
        self.assertEqual(list(installed.getdata()), list(program_icon.getdata()))

    def test_larger_icons_look_like_the_program_icon(self):
        small = picture(RESOURCES / "mainicon.ico")
        small_box = ink_box(small)
        for size in ICON_SIZES[1:]:
            with self.subTest(size=size):
                icon = picture(self.root / icon_file(size))
                self.assertEqual(icon.size, (size, size))
                scale = size / 32
                # The lettering takes the same place as on the program icon.
                for edge, small_edge in zip(ink_box(icon), small_box):
                    self.assertAlmostEqual(edge, small_edge * scale, delta=2 * scale)
                # White letters, blue just left of every stroke and red on
                # the right where the next stroke is not near.
                self.assertEqual({colour for _, colour in icon.getcolors()}, {BLACK, WHITE, BLUE, RED})
                pixels = icon.load()
                for y in range(size):
                    for x in range(1, size - 1):
                        if pixels[x, y] == WHITE and pixels[x - 1, y] != WHITE:
                            self.assertEqual(pixels[x - 1, y], BLUE, (x - 1, y))
                        if pixels[x, y] == WHITE and pixels[x + 1, y] != WHITE:
                            self.assertIn(pixels[x + 1, y], (BLUE, RED), (x + 1, y))


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        out = Path(cls.scratch.name)
        result = run("cpack", "-G", "DEB", "-B", str(out / "package"), cwd=BUILD)
        assert result.returncode == 0, result.stdout + result.stderr
        debs = list((out / "package").glob("*.deb"))
        assert len(debs) == 1, debs
        cls.deb = debs[0]
        cls.extracted = out / "extracted"

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def field(self, name):
        return run("dpkg-deb", "-f", str(self.deb), name).stdout.strip()

    def test_control_fields(self):
        self.assertEqual(self.field("Package"), "kelvaro")
        self.assertEqual(self.field("Section"), "education")
        self.assertTrue(self.field("Maintainer"))
        summary, _, long_description = self.field("Description").partition("\n")
        self.assertTrue(summary and long_description.strip())
        depends = {d.split()[0] for d in self.field("Depends").split(", ")}
        self.assertLessEqual({"libqt6core6", "libqt6gui6", "libqt6widgets6", "libjpeg62-turbo"}, depends)

    def test_holds_program_entry_metainfo_and_icons(self):
        listing = run("dpkg-deb", "-c", str(self.deb)).stdout.splitlines()
        files = {line.split()[-1].removeprefix("./") for line in listing if not line.startswith("d")}
        wanted = {PROGRAM, DESKTOP_FILE, METAINFO_FILE} | {icon_file(s) for s in ICON_SIZES}
        self.assertLessEqual(wanted, files)

    def test_extracted_program_starts_and_ends_with_exit_code_0(self):
        result = run("dpkg-deb", "-x", str(self.deb), str(self.extracted))
        self.assertEqual(result.returncode, 0, result.stderr)
        with Desktop() as desktop:
            program = desktop.start([str(self.extracted / PROGRAM)])
            window = desktop.window("Kelvaro")
            # Task bars find the menu entry of an X11 window by its class.
            wm_class = desktop.run("xprop", "-id", str(window), "WM_CLASS").stdout
            self.assertEqual(wm_class.split(", ")[-1].strip().strip('"'),
                             desktop_entry(self.extracted)["StartupWMClass"])
            desktop.run("wmctrl", "-c", "Kelvaro")
            self.assertEqual(program.wait(10), 0, program.stderr.read())


if __name__ == "__main__":
    unittest.main(verbosity=2)
