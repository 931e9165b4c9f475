"""kelvaro.exe in a real window under Wine, on Xvfb with openbox, as UI
Automation shows it to a screen reader: uiaprobe, a Windows program, asks the
window's element for its properties through UI Automation's client API,
across the process boundary, and the program's own provider answers. The
program keeps running through the questions and ends by its close box.

What Wine 8 gives no client: an IUIAutomation object (its class is not
registered), the elements inside the window (UiaNavigate from the window to
its first child deadlocks the program's GUI thread with Wine's provider
thread), the patterns (UiaGetPatternProvider is a stub) and their properties
and the bounding rectangle (E_NOTIMPL). The probe's output names each call
that failed and its HRESULT; this test prints them."""

import json
import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

from desktop import Desktop, wait_until

PROGRAM = Path(sys.argv.pop(1))
PROBE = Path(sys.argv.pop(1))
WINE_RUN = sys.argv.pop(1)
WINE_ENV = {"WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml=", "WINEARCH": "win64"}
WINDOW_CONTROL_TYPE = 50032

# What the window's element says of itself, property by property.
WINDOW = {
    "Name": "Kelvaro",
    "ControlType": WINDOW_CONTROL_TYPE,
    "FrameworkId": "Qt",
    "IsEnabled": True,
    "IsKeyboardFocusable": True,
    "HasKeyboardFocus": True,
    "IsOffscreen": False,
    "IsControlElement": True,
    "IsContentElement": True,
    "IsPassword": False,
}


class WineUiAutomation(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="wine-uia-")
        prefix = Path(cls.folder.name, "prefix")
        cls.wine_env = dict(WINE_ENV, WINEPREFIX=str(prefix))
        environment = {name: value for name, value in os.environ.items() if name != "DISPLAY"}
        subprocess.run([WINE_RUN, "--make-prefix"], env=dict(environment, WINEPREFIX=str(prefix)),
                       check=True, timeout=180)

    @classmethod
    def tearDownClass(cls):
        subprocess.run(["wineserver", "-k"], env=dict(os.environ, **cls.wine_env), timeout=60)
        cls.folder.cleanup()

    def probe(self, desktop):
        """What uiaprobe read of the program's window."""
        output = Path(self.folder.name, "probe.json")
        output.unlink(missing_ok=True)
        try:
            result = subprocess.run(["wine", str(PROBE), "Z:" + str(output).replace("/", "\\")],
                                    env=dict(desktop.env, **self.wine_env), capture_output=True, text=True,
                                    errors="replace", timeout=120)
        except subprocess.TimeoutExpired:
            self.fail("uiaprobe did not end within 120 s")
        self.assertEqual(result.returncode, 0, f"uiaprobe failed: {result.stderr}")
        found = json.loads(output.read_text(encoding="utf-8"))
        print(f"\nUI Automation under Wine: CoCreateInstance(CUIAutomation) gave "
              f"{found['CoCreateInstance(CUIAutomation)']}; failed calls: {found['errors'] or 'none'}", file=sys.stderr)
        return found

    def test_window_element_and_its_properties(self):
        with Desktop(1280, 1024) as desktop:
            program = desktop.start(["wine", str(PROGRAM)], **self.wine_env)
            window = desktop.window("Kelvaro", program)
            wait_until(lambda: desktop.maximized(window), "the window to be maximized")
            found = self.probe(desktop)
            self.assertIn("properties", found, f"no element for the window: {found['errors']}")
            properties = found["properties"]
            for name, value in WINDOW.items():
                with self.subTest(property=name):
                    self.assertEqual(properties.get(name), value, f"{name}; failed calls: {found['errors']}")
            # The provider that answers is the program's own, not one that
            # Wine makes up for any window.
            self.assertEqual(properties.get("ProcessId"), found["windowProcessId"])

            desktop.run("wmctrl", "-c", "Kelvaro")
            self.assertEqual(program.wait(20), 0, desktop.report(program))


if __name__ == "__main__":
    unittest.main(verbosity=2)
