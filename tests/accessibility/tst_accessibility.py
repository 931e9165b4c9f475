"""The running program as a screen reader sees it through AT-SPI: every
control it reaches has a German name and the right role, the readout and the
scroll bar report the position, the info page is a document with its text
and its element table as a table, and the buttons work through their AT-SPI
actions."""

import os
import sys
import unittest

import pyatspi

import controlnames as names
import expected
from desktop import Desktop, wait_until

PROGRAM = sys.argv.pop(1)

SCROLL_BAR = (pyatspi.ROLE_SCROLL_BAR, names.SCROLL_BAR)
READOUT = (pyatspi.ROLE_TEXT, names.READOUT)
INFO = (pyatspi.ROLE_PUSH_BUTTON, names.INFO)
END = (pyatspi.ROLE_PUSH_BUTTON, names.END)
BACK = (pyatspi.ROLE_PUSH_BUTTON, names.BACK)
OVERVIEW = (pyatspi.ROLE_IMAGE, names.OVERVIEW)
MAGNIFIER = (pyatspi.ROLE_IMAGE, names.MAGNIFIER)
INFO_PICTURE = (pyatspi.ROLE_DOCUMENT_FRAME, names.INFO_PICTURE)
SPECTRUM_VIEW = (SCROLL_BAR, READOUT, INFO, END, OVERVIEW, MAGNIFIER)
INFO_PAGE = (BACK, INFO_PICTURE)


def nodes(node):
    yield node
    for child in node:
        if child is not None:
            yield from nodes(child)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


class Accessibility(unittest.TestCase):
    def setUp(self):
        os.environ["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        self.desktop = self.enterContext(Desktop())
        self.program = self.desktop.start([PROGRAM])
        self.desktop.window("Kelvaro", self.program)
        self.application = wait_until(self.find_application, "the program on the accessibility bus")
        self.controls = {(n.getRole(), n.name): n for n in nodes(self.application)}

    def find_application(self):
        for application in pyatspi.Registry.getDesktop(0):
            if application is not None and application.name == "Kelvaro" and application.childCount:
                return application
        return None

    def control(self, role_and_name):
        self.assertIn(role_and_name, self.controls)
        return self.controls[role_and_name]

    def press(self, role_and_name):
        actions = self.control(role_and_name).queryAction()
        names = [actions.getName(i) for i in range(actions.nActions)]
        self.assertIn("Press", names)
        self.assertTrue(actions.doAction(names.index("Press")))

    def wait_for_view(self, shown, hidden, what):
        wait_until(lambda: all(showing(self.control(c)) for c in shown)
                   and not any(showing(self.control(c)) for c in hidden), what)

    def test_every_control_has_a_name_role_and_description(self):
        for role_and_name in SPECTRUM_VIEW + INFO_PAGE:
            with self.subTest(control=role_and_name):
                self.assertTrue(self.control(role_and_name).description)
        for node in nodes(self.application):
            state = node.getState()
            if state.contains(pyatspi.STATE_FOCUSABLE) and state.contains(pyatspi.STATE_SHOWING) \
                    or node.getRole() == pyatspi.ROLE_IMAGE:
                with self.subTest(role=node.getRoleName()):
                    self.assertTrue(node.name)

    def test_readout_and_scroll_bar_report_the_position(self):
        self.assertEqual(self.control(READOUT).queryText().getText(0, -1), str(expected.START_PIXEL))
        value = self.control(SCROLL_BAR).queryValue()
        self.assertEqual((value.minimumValue, value.currentValue, value.maximumValue),
                         (expected.FIRST_PIXEL, expected.START_PIXEL, expected.LAST_PIXEL))

    def test_readout_is_one_attribute_run(self):
        text = self.control(READOUT).queryText()
        for offset in range(3):
            with self.subTest(offset=offset):
                self.assertEqual(tuple(text.getAttributeRun(offset, False))[1:], (0, 3))

    def test_info_page_is_its_text_and_a_table(self):
        page = self.control(INFO_PICTURE)
        text = page.queryText()
        whole = text.getText(0, -1)
        self.assertTrue(whole.startswith("Das Programm zeigt"), whole[:40])
        table = next(child for child in page if child.getRole() == pyatspi.ROLE_TABLE).queryTable()
        self.assertEqual((table.nRows, table.nColumns), (sum(len(v) for _, v in names.ELEMENT_TABLE), 2))
        self.assertEqual([table.getColumnHeader(c).name for c in range(2)], names.TABLE_HEADER)
        # A screen reader finds a cell's place from its own table cell
        # interface, or, where Qt offers none (Qt 6.4), from its index in
        # the table.
        places = {}
        table_node = next(child for child in page if child.getRole() == pyatspi.ROLE_TABLE)
        for index in range(table_node.childCount):
            cell = table_node[index]
            if "TableCell" in pyatspi.listInterfaces(cell):
                found, row_at, column_at = cell.queryTableCell().position
            else:
                row_at, column_at = table.getRowAtIndex(index), table.getColumnAtIndex(index)
            places[(row_at, column_at)] = cell.name
        row = 0
        for element, wavelengths in names.ELEMENT_TABLE:
            # Each element, in the line of the page's text, and as the row
            # header spanning the rows of its wavelengths.
            self.assertIn(f"\n{element}: {'; '.join(wavelengths)}\n", whole)
            with self.subTest(element=element):
                self.assertEqual(table.getRowExtentAt(row, 0), len(wavelengths))
                self.assertEqual(places.get((row, 0)), element)
                for wavelength in wavelengths:
                    self.assertEqual(table.getAccessibleAt(row, 1).name, wavelength)
                    self.assertEqual(table.getRowHeader(row).name, element)
                    self.assertEqual(table.getAccessibleAt(row, 0).name, element)
                    self.assertEqual(places.get((row, 1)), wavelength)
                    row += 1

    def test_buttons_work_through_their_actions(self):
        self.wait_for_view(SPECTRUM_VIEW, INFO_PAGE, "the spectrum view")
        self.press(INFO)
        # The info page lies over the spectrum view, which stays where it is.
        self.wait_for_view(INFO_PAGE, (), "the info page after Info")
        self.press(BACK)
        self.wait_for_view(SPECTRUM_VIEW, INFO_PAGE, "the spectrum view after Zurück")
        self.press(END)
        self.assertEqual(self.program.wait(10), 0, self.desktop.report(self.program))


if __name__ == "__main__":
    unittest.main(verbosity=2)
