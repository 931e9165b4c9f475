"""The worksheet's page, printed by Chromium as a browser prints it with its
own style, fills exactly one A4 sheet, carries the worksheet's heading, and
is no wider than the sheet between its margins, where a browser would cut
off what sticks out.

    tst_worksheet_a4.py PAGE.html WORKSHEET.md
"""

import base64
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "web"))

from pages import Chromium  # noqa: E402

PAGE = Path(sys.argv.pop(1)).resolve()
WORKSHEET = Path(sys.argv.pop(1))

A4_POINTS = (595.0, 842.0)
TOLERANCE_POINTS = 1.0
# A4 less the page style's margins of 15 mm, in CSS pixels of 1/96 inch.
PRINTED_WIDTH_PX = (210 - 2 * 15) / 25.4 * 96
PRINTED_HEIGHT_PX = (297 - 2 * 15) / 25.4 * 96


def printed(page, folder):
    """The page as a PDF file, printed by Chromium on the paper its style asks for."""
    with Chromium() as browser:
        browser.open(page.as_uri())
        data = browser.page("Page.printToPDF", preferCSSPageSize=True, displayHeaderFooter=False)["data"]
    pdf = Path(folder) / (page.stem + ".pdf")
    pdf.write_bytes(base64.b64decode(data))
    return pdf


def overhang_px(page):
    """How far the page's tables and pictures, laid out for print, reach
    past the printed width. A table that reaches the very edge loses its
    right border on paper, so the edge counts as past it."""
    with Chromium(width=int(PRINTED_WIDTH_PX), height=round(PRINTED_HEIGHT_PX)) as browser:
        browser.page("Emulation.setEmulatedMedia", media="print")
        browser.open(page.as_uri())
        return browser.evaluate(
            "Math.max(...[...document.querySelectorAll('table, img, pre')].map(e => e.getBoundingClientRect().right))"
            " - document.documentElement.clientWidth + 1")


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

    def variant(self, name, change):
        """The worksheet's page with its body changed."""
        text = PAGE.read_text(encoding="utf-8")
        body = re.search(r"<body>(.*)</body>", text, re.S).group(1)
        page = Path(self.folder) / f"{name}.html"
        page.write_text(text.replace(body, change(body)), encoding="utf-8")
        return page

    def test_one_a4_page_with_the_heading(self):
        pdf = printed(PAGE, self.folder)
        pages, size = pages_and_size(pdf)
        self.assertEqual(pages, 1, f"the worksheet prints on {pages} pages")
        for got, want in zip(size, A4_POINTS):
            self.assertAlmostEqual(got, want, delta=TOLERANCE_POINTS, msg=f"page size {size} pt")
        self.assertIn(" ".join(heading().split()), text_of(pdf))

    def test_nothing_sticks_out_at_the_side(self):
        self.assertLessEqual(overhang_px(PAGE), 0, "the worksheet is wider than the printed sheet")

    def test_a_longer_page_counts_two(self):
        pages, _ = pages_and_size(printed(self.variant("longer", lambda body: body * 2), self.folder))
        self.assertGreaterEqual(pages, 2)

    def test_a_wider_table_sticks_out(self):
        wider = self.variant("wider", lambda body: body + '<table style="width: 185mm"><tr><td>x</td></tr></table>')
        self.assertGreater(overhang_px(wider), 0)


if __name__ == "__main__":
    unittest.main()
