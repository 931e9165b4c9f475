"""The worksheet's page, printed by Chromium as a browser prints it with its
own style, fills exactly one A4 sheet and carries the worksheet's heading.

    tst_worksheet_a4.py PAGE.html WORKSHEET.md
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

PAGE = Path(sys.argv.pop(1)).resolve()
WORKSHEET = Path(sys.argv.pop(1))

A4_POINTS = (595.0, 842.0)
TOLERANCE_POINTS = 1.0
PRINT_TIMEOUT = 90


def chromium():
    for name in ("chromium", "chromium-browser"):
        found = shutil.which(name)
        if found:
            return found
    raise AssertionError("Chromium is not installed (Debian package chromium); "
                         "the worksheet's print cannot be checked without it.")


def printed(page, folder):
    """The page as a PDF file printed by headless Chromium."""
    pdf = Path(folder) / (page.stem + ".pdf")
    command = [chromium(), "--headless", "--disable-gpu", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               f"--user-data-dir={Path(folder) / 'profile'}", "--no-pdf-header-footer",
               f"--print-to-pdf={pdf}"]
    if os.geteuid() == 0:
        command.append("--no-sandbox")   # Chromium refuses to run as root with its sandbox
    result = subprocess.run(command + [page.as_uri()], capture_output=True, text=True,
                            timeout=PRINT_TIMEOUT)
    assert result.returncode == 0 and pdf.exists(), result.stderr
    return pdf


def pages_and_size(pdf):
    info = subprocess.run(["pdfinfo", str(pdf)], capture_output=True, text=True, check=True).stdout
    pages = int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))
    size = re.search(r"^Page size:\s+([\d.]+) x ([\d.]+) pts", info, re.M)
    return pages, (float(size.group(1)), float(size.group(2)))


def text_of(pdf):
    text = subprocess.run(["pdftotext", str(pdf), "-"], capture_output=True, text=True, check=True).stdout
    return " ".join(text.split())


def heading():
    return next(line[2:].strip() for line in WORKSHEET.read_text(encoding="utf-8").splitlines()
                if line.startswith("# "))


class WorksheetPrint(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="kelvaro-worksheet-")
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)

    def test_one_a4_page_with_the_heading(self):
        pdf = printed(PAGE, self.folder)
        pages, size = pages_and_size(pdf)
        self.assertEqual(pages, 1, f"the worksheet prints on {pages} pages")
        for got, want in zip(size, A4_POINTS):
            self.assertAlmostEqual(got, want, delta=TOLERANCE_POINTS, msg=f"page size {size} pt")
        self.assertIn(" ".join(heading().split()), text_of(pdf))

    def test_a_longer_page_counts_two(self):
        # The page's own style and head, with its body twice over: the count
        # sees a second sheet.
        text = PAGE.read_text(encoding="utf-8")
        body = re.search(r"<body>(.*)</body>", text, re.S).group(1)
        longer = Path(self.folder) / "longer.html"
        longer.write_text(text.replace(body, body * 2), encoding="utf-8")
        pages, _ = pages_and_size(printed(longer, self.folder))
        self.assertGreaterEqual(pages, 2)


if __name__ == "__main__":
    unittest.main()
