"""Cuts the carried faces to the characters that the program can show.

cutfonts.py FORM QTBASE_DE LCONVERT OUTPUT_FOLDER FONT... -- SOURCE...

Keeps the characters of every text of the form (FORM, a Qt Designer file),
of every string literal of the program's code (SOURCE...) and of Qt's German
texts (QTBASE_DE, read with Qt's LCONVERT), and those that a teacher or pupil
may type (TYPED). Each FONT is written by its own name into OUTPUT_FOLDER,
with all that makes its letters look as in the whole face: its hinting, all
its layout features and its old kerning table, its names and its .notdef
glyph, and the Unicode ranges of its OS/2 table, by which Qt's font database
gives it its writing systems.
"""
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

from fontTools import subset

# What a line edit may be given beyond the program's own texts: all of
# Basic Latin and Latin-1 (German letters, the guillemets, the degree and
# micro signs) and the punctuation of German typesetting: dashes, quotation
# marks, the ellipsis (also Qt's mark of cut texts), the bullet and the euro.
TYPED = (
    {chr(c) for c in range(0x20, 0x7F)}
    | {chr(c) for c in range(0xA0, 0x100)}
    | set("\u2013\u2014\u2018\u2019\u201A\u201C\u201D\u201E\u2039\u203A\u2026\u2022\u20AC")
)

# A comment, a character literal or a string literal of C++, the string's
# text in the group. Comments and character literals are matched only so
# that no quotation mark inside them starts a string.
CPP_TOKEN = re.compile(r"""//[^\n]*|/\*.*?\*/|'(?:\\.|[^'\\\n])*'|"((?:\\.|[^"\\\n])*)\"""", re.S)
# Escapes of C++: universal character names stand for their characters;
# the others are control characters or ASCII, which TYPED has.
CPP_ESCAPE = re.compile(r"\\(?:u([0-9A-Fa-f]{4})|U([0-9A-Fa-f]{8})|.)")


def form_texts(form):
    return [element.text or "" for element in ElementTree.parse(form).iter("string")]


def unescaped(escape):
    code = escape.group(1) or escape.group(2)
    return chr(int(code, 16)) if code else ""


def code_texts(source):
    with open(source, encoding="utf-8") as code:
        literals = [match.group(1) for match in CPP_TOKEN.finditer(code.read()) if match.group(1)]
    return [CPP_ESCAPE.sub(unescaped, literal) for literal in literals]


def qt_texts(qm, lconvert):
    """Every source text and translation of a Qt translation file."""
    with tempfile.TemporaryDirectory() as folder:
        ts = os.path.join(folder, "texts.ts")
        subprocess.run([lconvert, "-of", "ts", "-o", ts, qm], check=True)
        messages = ElementTree.parse(ts).iter("message")
        return ["".join(part.itertext()) for message in messages
                for part in message if part.tag in ("source", "translation")]


def main(form, qm, lconvert, output, *rest):
    fonts = rest[:rest.index("--")]
    sources = rest[rest.index("--") + 1:]
    texts = form_texts(form) + qt_texts(qm, lconvert)
    for source in sources:
        texts += code_texts(source)
    characters = TYPED | {c for text in texts for c in text if c >= " "}

    options = subset.Options()
    options.layout_features = ["*"]
    options.legacy_kern = True
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.name_legacy = True
    options.notdef_glyph = True
    options.notdef_outline = True
    options.prune_unicode_ranges = False
    # FontForge's timestamps, which nothing draws by.
    options.drop_tables += ["FFTM"]
    for font in fonts:
        face = subset.load_font(font, options)
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=sorted(ord(c) for c in characters))
        subsetter.subset(face)
        subset.save_font(face, os.path.join(output, os.path.basename(font)), options)


if __name__ == "__main__":
    main(*sys.argv[1:])
