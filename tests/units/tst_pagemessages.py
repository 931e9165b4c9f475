"""The program sends each control's message to the page's screen-reader
layer by the names of the fields in the program's table of them, and the
page reads it by those names: a field that one side has and the other lacks
is a control the page shows wrongly, or not at all."""

import importlib
import re
import sys
import unittest
from pathlib import Path


def load(path):
    sys.path.insert(0, str(path.parent))
    return importlib.import_module(path.stem)


class PageMessages(unittest.TestCase):
    def test_page_reads_exactly_the_fields_sent(self):
        sent = {name for name, _ in MESSAGES.FIELDS}
        read = set(re.findall(r"\bnode\.([A-Za-z_]\w*)", ACCESS.read_text()))
        self.assertEqual(read - sent, set(), "read by the page but never sent")
        self.assertEqual(sent - read, set(), "sent but never read by the page")

    def test_program_sends_exactly_the_fields_of_the_table(self):
        sent = {name for name, _ in MESSAGES.FIELDS}
        set_by_program = set(re.findall(r"\bField::([A-Za-z_]\w*)", OVERLAY.read_text()))
        self.assertEqual(set_by_program, sent)

    def test_page_takes_the_kinds_from_the_table(self):
        script = ACCESS.read_text()
        self.assertIn("@KELVARO_PAGE_KINDS@", script)
        for kind in MESSAGES.KINDS:
            self.assertNotRegex(script, rf"\b{kind.upper()}\s*=", "a kind numbered by the page itself")

if __name__ == "__main__":
    MESSAGES = load(Path(sys.argv.pop(1)))
    ACCESS = Path(sys.argv.pop(1))
    OVERLAY = Path(sys.argv.pop(1))
    unittest.main()
