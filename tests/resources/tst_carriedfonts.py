"""The faces that the Windows and web programs carry are cut to the
characters that the program can show: a character of a text that the cut
face lacks is drawn as a box, as those programs have no other font to fall
back on. The cut must keep all that makes the kept letters look as in the
whole face."""

import subprocess
import sys
import tempfile
import unicodedata
import unittest
import xml.etree.ElementTree as ElementTree
from pathlib import Path

from fontTools.ttLib import TTFont

INFO_DESCRIPTION = "documentText"
HINTING_TABLES = ("fpgm", "prep", "cvt ")
# What a teacher or pupil may type into a line edit: all of Basic Latin and
# Latin-1, and the dashes, quotation marks, ellipsis and euro of German.
TYPED = ({chr(c) for c in range(0x20, 0x7F)} | {chr(c) for c in range(0xA0, 0x100)}
         | set("–—‚‘’„“”…€"))


def form_texts(form):
    """The form's texts and, apart, the info page's description."""
    root = ElementTree.parse(form).getroot()
    description = [s.text or "" for p in root.iter("property") if p.get("name") == INFO_DESCRIPTION
                   for s in p.iter("string")]
    everything = [s.text or "" for s in root.iter("string")]
    return everything, description


def qt_texts(qm, lconvert):
    with tempfile.TemporaryDirectory() as folder:
        ts = Path(folder) / "qtbase_de.ts"
        subprocess.run([lconvert, "-of", "ts", "-o", str(ts), qm], check=True)
        return ["".join(part.itertext()) for message in ElementTree.parse(ts).iter("message")
                for part in message if part.tag in ("source", "translation")]


def shown(texts):
    return {c for text in texts for c in text if unicodedata.category(c) != "Cc"}


def kerning_pairs(face, characters):
    """The old kerning table between these characters, by characters: the
    glyphs' names differ between the whole face and the cut one."""
    codes = {}
    for code, glyph in face.getBestCmap().items():
        if chr(code) in characters:
            codes.setdefault(glyph, []).append(code)
    return {(left, right): value
            for table in face["kern"].kernTables
            for (leftGlyph, rightGlyph), value in table.kernTable.items()
            for left in codes.get(leftGlyph, []) for right in codes.get(rightGlyph, [])}


def features(face, table):
    return {record.FeatureTag for record in face[table].table.FeatureList.FeatureRecord
            if record.Feature.LookupCount} if table in face else set()


class CarriedFonts(unittest.TestCase):
    def test_cut_faces_have_every_character_of_the_texts(self):
        self.assertTrue(DESCRIPTION, "no info page description read from the form")
        for source, texts in SOURCES.items():
            self.assertTrue(shown(texts), f"no text read from {source}")
            for name, (_, cut) in FACES.items():
                with self.subTest(source=source, face=name):
                    lacking = shown(texts) - {chr(code) for code in cut.getBestCmap()}
                    self.assertEqual(
                        sorted(lacking), [],
                        "lacking: " + ", ".join(f"U+{ord(c):04X} {unicodedata.name(c, '?')}" for c in sorted(lacking)))

    def test_cut_faces_have_what_may_be_typed(self):
        for name, (_, cut) in FACES.items():
            with self.subTest(face=name):
                self.assertEqual(sorted(TYPED - {chr(code) for code in cut.getBestCmap()}), [])

    def test_cut_faces_keep_the_kerning(self):
        for name, (whole, cut) in FACES.items():
            with self.subTest(face=name):
                if "kern" in features(whole, "GPOS"):
                    self.assertIn("kern", features(cut, "GPOS"))
                if "kern" in whole:
                    self.assertIn("kern", cut)
                    characters = {chr(code) for code in cut.getBestCmap()}
                    wanted = kerning_pairs(whole, characters)
                    self.assertTrue(wanted, "the whole face kerns none of the cut face's characters")
                    self.assertEqual(kerning_pairs(cut, characters), wanted)

    def test_cut_faces_keep_the_hinting(self):
        for name, (whole, cut) in FACES.items():
            with self.subTest(face=name):
                for table in HINTING_TABLES:
                    if table in whole:
                        self.assertIn(table, cut)
                        self.assertEqual(cut[table].compile(cut), whole[table].compile(whole), table)
                wholeGlyphs, cutGlyphs = whole.getBestCmap(), cut.getBestCmap()
                for code, glyph in cutGlyphs.items():
                    self.assertEqual(self.program(cut, glyph), self.program(whole, wholeGlyphs[code]),
                                     f"instructions of U+{code:04X}")

    def test_cut_faces_keep_names_and_notdef(self):
        for name, (whole, cut) in FACES.items():
            with self.subTest(face=name):
                self.assertEqual(self.names(cut), self.names(whole))
                self.assertEqual(cut.getGlyphOrder()[0], ".notdef")
                notdef, wholeNotdef = cut["glyf"][".notdef"], whole["glyf"][".notdef"]
                self.assertGreater(notdef.numberOfContours, 0)
                self.assertEqual(notdef.getCoordinates(cut["glyf"])[0],
                                 wholeNotdef.getCoordinates(whole["glyf"])[0])

    @staticmethod
    def program(face, glyph):
        outline = face["glyf"][glyph]
        return outline.program.getBytecode() if hasattr(outline, "program") else b""

    @staticmethod
    def names(face):
        return sorted((n.nameID, n.platformID, n.platEncID, n.langID, n.toUnicode()) for n in face["name"].names)


if __name__ == "__main__":
    form, qm, lconvert = sys.argv[1:4]
    EVERYTHING, DESCRIPTION = form_texts(form)
    SOURCES = {
        "the form": EVERYTHING,
        "the info page's description": DESCRIPTION,
        "Qt's German texts": qt_texts(qm, lconvert),
    }
    FACES = {}
    for pair in sys.argv[4:]:
        wholeFile, cutFile = pair.split("=")
        FACES[Path(cutFile).name] = (TTFont(wholeFile), TTFont(cutFile))
    del sys.argv[1:]
    unittest.main()
