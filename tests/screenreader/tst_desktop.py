"""The desktop program with Orca as the client: a walk through the spectrum
view, the info page and back, each step asserting what Orca said; and the
same checks falling short on a form with one fault."""

import subprocess
import sys
import unittest

import controlnames as names
import walk
from screenreader import ScreenReader
from views import START
from walk import Step

PROGRAM = sys.argv.pop(1)
FAULTY_FORM = sys.argv.pop(1)

# Orca 43's and 47's German word for a scroll bar's role.
SCROLL_BAR_ROLE = "Rollbalken"
FIRST = str(START)

START = Step("start", "", says=("Kelvaro", names.SCROLL_BAR, SCROLL_BAR_ROLE, FIRST))
WALK = (walk.position_steps(int(FIRST)) + walk.spectrum_tabs("745") + walk.desktop_info_steps()
        + walk.back_steps("745", SCROLL_BAR_ROLE))

# Each fault of the fixture with the steps that must notice it.
FAULTS = {
    "nameless-scroll-bar": [START],
    "no-value-changes": [START, walk.position_steps(int(FIRST))[0]],
    "flat-table": [START] + walk.spectrum_tabs("745") + walk.desktop_info_steps()[:4],
}


class Desktop(unittest.TestCase):
    def start(self, reader, argv):
        program = reader.start(argv)
        reader.desktop.window("Kelvaro", program)
        spoken = reader.listen(START.says, timeout=30)
        return program, spoken

    def check(self, step, spoken, transcript=()):
        wrong = walk.failures(step, spoken)
        self.assertFalse(wrong, f"step {step.what!r}: {'; '.join(wrong)}\nOrca said: {spoken}")

    def test_walk(self):
        with ScreenReader() as reader:
            program, spoken = self.start(reader, [PROGRAM])
            self.check(START, spoken)
            self.assertEqual(reader.nameless_focusable("Kelvaro"), [], "focusable objects without a name")
            transcript = walk.run(reader, WALK)
            self.assertEqual(len(transcript), len(WALK))
            reader.key("Return")
            self.assertEqual(program.wait(10), 0, reader.desktop.report(program))

    def test_faults_fall_short(self):
        usage = subprocess.run([FAULTY_FORM], capture_output=True, text=True).stderr
        for fault, steps in FAULTS.items():
            with self.subTest(fault=fault):
                if fault not in usage:
                    self.skipTest(f"the fixture has no {fault}: {usage.strip()}")
                with ScreenReader() as reader:
                    program, spoken = self.start(reader, [FAULTY_FORM, fault])
                    wrong = walk.failures(START, spoken)
                    if fault == "nameless-scroll-bar":
                        wrong += reader.nameless_focusable("Kelvaro")
                    if not wrong:
                        try:
                            walk.run(reader, steps[1:])
                        except AssertionError as failure:
                            wrong = [str(failure)]
                    self.assertTrue(wrong, f"the walk passed with the fault {fault}")


if __name__ == "__main__":
    unittest.main(verbosity=2)
