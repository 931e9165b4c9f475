"""What `cmake --install` and `dpkg-buildpackage` deliver: a desktop entry and
AppStream metainfo that the desktop's validators accept and that point at the
installed program and icons, icons of every size in the look of the program
icon, and a .deb with the right fields, a machine-readable copyright file, a
changelog and manual pages, whose program starts from its files and ends with
exit code 0."""

import configparser
import fnmatch
import gzip
import os
import re
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
from pathlib import Path

from PIL import Image

from debbuild import artefacts
from desktop import Desktop

BUILD = Path(sys.argv.pop(1))
SOURCE = Path(sys.argv.pop(1))
DEB_DIR = Path(sys.argv.pop(1))
RESOURCES = SOURCE / "resources"

APP_ID = "de.kelvaro.Kelvaro"
ICON_SIZES = (32, 48, 64, 128, 256)
DESKTOP_FILE = f"usr/share/applications/{APP_ID}.desktop"
METAINFO_FILE = f"usr/share/metainfo/{APP_ID}.metainfo.xml"
PROGRAM = "usr/bin/kelvaro"
DOC_DIR = "usr/share/doc/kelvaro"
COPYRIGHT_FILE = f"{DOC_DIR}/copyright"
CHANGELOG_FILE = f"{DOC_DIR}/changelog.gz"
GUIDES = {f"{DOC_DIR}/{name}.html": title for name, title in (
    ("unterricht", "Kelvaro im Unterricht"), ("arbeitsblatt", "Arbeitsblatt"),
    ("installieren", "Kelvaro an der Schule installieren"), ("datenschutz", "Datenschutz"))}
MANUAL_PAGES = {"de": "usr/share/man/de/man1/kelvaro.1.gz", "en": "usr/share/man/man1/kelvaro.1.gz"}
SPECTRUM_PICTURES = ("resources/overview.bmp", "resources/magnifier.bmp", "resources/mainicon.ico")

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


def paragraphs(text):
    """The paragraphs of a Debian control-style file as dictionaries of
    field name to value, continuation lines joined with newlines."""
    result = []
    for block in re.split(r"\n\s*\n", text.strip()):
        fields, name = {}, None
        for line in block.splitlines():
            if line[:1].isspace():
                fields[name] += "\n" + line.strip()
            else:
                name, _, value = line.partition(":")
                fields[name] = value.strip()
        result.append(fields)
    return result


def words(text):
    return " ".join(text.replace("\n.\n", "\n").split())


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
        cls.deb = artefacts(DEB_DIR)["deb"]
        cls.scratch = tempfile.TemporaryDirectory()
        cls.extracted = Path(cls.scratch.name) / "extracted"
        result = run("dpkg-deb", "-x", str(cls.deb), str(cls.extracted))
        assert result.returncode == 0, result.stderr

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def field(self, name):
        return run("dpkg-deb", "-f", str(self.deb), name).stdout.strip()

    def test_control_fields(self):
        self.assertEqual(self.field("Package"), "kelvaro")
        self.assertEqual(self.field("Section"), "education")
        self.assertRegex(self.field("Maintainer"), r"^[^<>@]*\S <[^<>@\s]+@[^<>@\s]+\.[^<>@\s]+>$")
        summary, _, long_description = self.field("Description").partition("\n")
        self.assertTrue(summary and long_description.strip())
        depends = {d.split()[0] for d in self.field("Depends").split(", ")}
        self.assertLessEqual({"fonts-liberation2", "qt6-translations-l10n"}, depends)
        # The packages that hold the libraries the program links, whatever
        # a release names them (Debian 13 renamed several for 64-bit time).
        libraries = self.linked_library_packages()
        for name in ("Qt6Core", "Qt6Gui", "Qt6Widgets", "jpeg"):
            self.assertIn(libraries.get(name), depends, name)

    def linked_library_packages(self):
        """Library name (libQt6Core.so.6 gives Qt6Core) to the package that
        holds the file the program is linked against on this system."""
        linked = run("ldd", str(self.extracted / PROGRAM)).stdout
        packages = {}
        for name, path in re.findall(r"^\s*lib(Qt6\w+|jpeg)\.so\S*\s+=>\s+(\S+)", linked, re.MULTILINE):
            owner = run("dpkg-query", "-S", os.path.realpath(path)).stdout
            packages[name] = owner.split(":")[0]
        return packages

    def test_holds_program_entry_metainfo_icons_and_documents(self):
        listing = run("dpkg-deb", "-c", str(self.deb)).stdout.splitlines()
        files = {line.split()[-1].removeprefix("./") for line in listing if not line.startswith("d")}
        wanted = {PROGRAM, DESKTOP_FILE, METAINFO_FILE, COPYRIGHT_FILE, CHANGELOG_FILE}
        wanted |= {icon_file(s) for s in ICON_SIZES} | set(MANUAL_PAGES.values()) | set(GUIDES)
        self.assertLessEqual(wanted, files)

    def test_guides_are_german_pages_that_stand_alone(self):
        with tempfile.TemporaryDirectory() as folder:
            run("dpkg-deb", "-x", str(self.deb), folder)
            for name, title in GUIDES.items():
                with self.subTest(name=name):
                    page = Path(folder, name).read_text(encoding="utf-8")
                    self.assertIn('<html lang="de">', page)
                    self.assertRegex(page, rf"<title>{re.escape(title)}[^<]*</title>")
                    self.assertNotRegex(page, r'(src=|<link[^>]*href=)"(https?:)?//', "a guide fetches from elsewhere")

    def test_compressed_files_carry_no_name_or_time(self):
        for name in (CHANGELOG_FILE, *MANUAL_PAGES.values()):
            with self.subTest(name=name):
                header = (self.extracted / name).read_bytes()[:10]
                self.assertEqual(header[:3], b"\x1f\x8b\x08")
                self.assertEqual(header[3] & 0x08, 0, "original file name stored")
                self.assertEqual(header[4:8], bytes(4), "time stamp stored")
                self.assertEqual(header[8], 2, "not compressed with -9")

    def test_copyright_is_machine_readable_and_names_every_licence(self):
        header, *rest = paragraphs((self.extracted / COPYRIGHT_FILE).read_text(encoding="utf-8"))
        self.assertEqual(header["Format"], "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
        files = [p for p in rest if "Files" in p]
        licences = {p["License"].split("\n")[0]: p["License"] for p in rest if "Files" not in p}
        self.assertEqual(len(files) + len(licences), len(rest))

        def licence_of(path):
            # The last paragraph whose pattern matches wins.
            matching = [p for p in files if any(fnmatch.fnmatchcase(path, g) for g in p["Files"].split())]
            return matching[-1]["License"] if matching else None

        for paragraph in files:
            self.assertTrue(paragraph["Copyright"], paragraph["Files"])
            self.assertIn(paragraph["License"], licences, paragraph["Files"])
            for pattern in paragraph["Files"].split():
                self.assertTrue(pattern == "*" or list(SOURCE.glob(pattern)), f"{pattern} matches nothing")
        self.assertEqual(licence_of("app/main.cpp"), "Expat")
        self.assertEqual(licence_of("resources/info.jpg"), "Expat")
        for picture in SPECTRUM_PICTURES:
            self.assertEqual(licence_of(picture), "Apache-2.0", picture)

        # The program's licence word for word, the Apache licence by
        # reference, and the line table's attribution beside the pictures.
        licence_text = (SOURCE / "LICENSE").read_text(encoding="utf-8")
        self.assertIn(words(licences["Expat"].partition("\n")[2]), words(licence_text))
        self.assertTrue(words(licences["Expat"]).endswith("DEALINGS IN THE SOFTWARE."))
        self.assertIn("/usr/share/common-licenses/Apache-2.0", licences["Apache-2.0"])
        pictures = next(p for p in files if SPECTRUM_PICTURES[0] in p["Files"].split())
        attribution = words(pictures["Comment"])
        for credit in ("Moore", "Minnaert", "Houtgast", "(1966)", "NBS Monograph 61",
                       "Pietrow (2026)", "Open Journal of Astrophysics 9", "Apache License 2.0"):
            self.assertIn(credit, attribution)
        self.assertIn("Alex Pietrow", pictures["Copyright"])

    def test_changelog_names_this_version_and_the_maintainer(self):
        with gzip.open(self.extracted / CHANGELOG_FILE, "rt", encoding="utf-8") as changelog:
            lines = changelog.read().splitlines()
        self.assertRegex(lines[0], r"^kelvaro \([^)]+\) [a-z-]+; urgency=[a-z]+$")
        self.assertEqual(lines[0].split()[1], f"({self.field('Version')})")
        trailer = next(line for line in lines if line.startswith(" -- "))
        self.assertEqual(trailer.removeprefix(" -- ").split("  ")[0], self.field("Maintainer"))

    def test_manual_pages_show_without_warnings_and_tell_how_to_use_it(self):
        sections = {
            "de": ("BEZEICHNUNG", "BESCHREIBUNG", "OPTIONEN", "keine Optionen", "Pos1", "Bild ab", "Bild auf"),
            "en": ("NAME", "DESCRIPTION", "OPTIONS", "no options", "Home", "Page Down", "Page Up"),
        }
        for language, page in MANUAL_PAGES.items():
            with self.subTest(language=language):
                # As lintian reads manual pages: any warning from groff counts.
                result = run("man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", str(self.extracted / page),
                             env=dict(os.environ, LC_ALL="C.UTF-8", MANROFFSEQ=""))
                self.assertEqual((result.returncode, result.stderr), (0, ""))
                # Wide enough that no word is hyphenated.
                text = run("man", "-l", str(self.extracted / page),
                           env=dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="400")).stdout
                text = " ".join(text.split())
                for wanted in (*sections[language], "kelvaro", "3000", "Info", "Zurück", "Ende"):
                    self.assertIn(wanted, text)

    def test_extracted_program_starts_and_ends_with_exit_code_0(self):
        with Desktop() as desktop:
            program = desktop.start([str(self.extracted / PROGRAM)])
            window = desktop.window("Kelvaro", program)
            # Task bars find the menu entry of an X11 window by its class.
            wm_class = desktop.run("xprop", "-id", str(window), "WM_CLASS").stdout
            self.assertEqual(wm_class.split(", ")[-1].strip().strip('"'),
                             desktop_entry(self.extracted)["StartupWMClass"])
            desktop.run("wmctrl", "-c", "Kelvaro")
            self.assertEqual(program.wait(10), 0, desktop.report(program))


if __name__ == "__main__":
    unittest.main(verbosity=2)
