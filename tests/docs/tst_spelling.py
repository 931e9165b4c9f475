"""The German guides and the README's German paragraph are spelled right by
Debian's German dictionary, with the project's own words from
docs/wortliste.txt. Commands, addresses and file names in code spans and
blocks are not German and are left out.

    tst_spelling.py SOURCE
"""

import re
import subprocess
import sys
import unittest
from pathlib import Path

SOURCE = Path(sys.argv.pop(1))
DOCS = SOURCE / "docs"
WORDS = DOCS / "wortliste.txt"
GUIDES = ("unterricht", "arbeitsblatt", "installieren", "datenschutz")
README_SECTION = "## Für Lehrkräfte und Schulen"

NOT_PROSE = [
    re.compile(r"^(```|~~~).*?^\1", re.S | re.M),   # code blocks
    re.compile(r"`[^`\n]+`"),                        # code spans
    re.compile(r"<[^>\n]+>"),                        # HTML tags
    re.compile(r"\]\([^)\s]+\)"),                    # link targets
    re.compile(r"\b(?:https?://|www\.)\S+"),         # addresses
    re.compile(r"\{[#.:][^}\n]*\}"),                 # attribute lists
    re.compile(r"^\s*(?:[-*+]|\d+\.)\s", re.M),        # list items
    re.compile(r"[#*_|>]+|(?<!\w)-+(?!\w)"),           # emphasis, headings, tables, dashes
]


def prose(markdown_text):
    for pattern in NOT_PROSE:
        markdown_text = pattern.sub(" ", markdown_text)
    return markdown_text


def unknown(text):
    result = subprocess.run(["hunspell", "-d", "de_DE", "-p", str(WORDS), "-i", "UTF-8", "-l"],
                            input=text, capture_output=True, text=True, timeout=120)
    assert result.returncode == 0, result.stderr
    return set(result.stdout.split())


def misspelled(text):
    # The German dictionary counts a full stop as part of a word, for its
    # abbreviations; a word that ends a sentence is asked again without it.
    words = unknown(text)
    ending = {word for word in words if word.endswith(".")}
    again = unknown("\n".join(word.rstrip(".") for word in ending)) if ending else set()
    return sorted((words - ending) | {word.rstrip(".") for word in ending if word.rstrip(".") in again})


def readme_paragraph():
    text = (SOURCE / "README.md").read_text(encoding="utf-8")
    start = text.index(README_SECTION)
    end = text.find("\n## ", start + len(README_SECTION))
    return text[start:end if end >= 0 else None]


class Spelling(unittest.TestCase):
    def test_dictionary_finds_a_misspelling(self):
        self.assertEqual(misspelled("Die Eichgerade geht durch die Quecksilberlinnien."),
                         ["Quecksilberlinnien"])

    def test_guides(self):
        for guide in GUIDES:
            with self.subTest(guide=guide):
                text = (DOCS / f"{guide}.md").read_text(encoding="utf-8")
                self.assertEqual(misspelled(prose(text)), [])

    def test_readme_paragraph(self):
        self.assertEqual(misspelled(prose(readme_paragraph())), [])

    def test_word_list_is_sorted_without_repeats(self):
        words = WORDS.read_text(encoding="utf-8").split()
        self.assertEqual(words, sorted(set(words)))


if __name__ == "__main__":
    unittest.main(verbosity=2)
