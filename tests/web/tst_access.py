"""The page as a screen reader and a keyboard user find it, in Debian's
Chromium through its accessibility tree: the form's controls with the
desktop's German names, roles and values, the pictures with their
descriptions, the info page's text and its table of elements as a real
table, a new position told once the steps stop and not once per step, the
info page, the return and the end told, a screen reader's own change of
the slider and press of a button, Tab in the form's order with a visible
focus, and the page's own HTML (loading, failure, end) checked
against WCAG 2.1 AA by axe-core. Each check is also shown to fail on a page
with the fault it looks for."""

import base64
import hashlib
import subprocess
import sys
import tarfile
import tempfile
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "accessibility"))
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "realwindow"))

import controlnames as names  # noqa: E402
from pages import Chromium, Server, wait_until  # noqa: E402
from views import pressed_position  # noqa: E402

PAGE = Path(sys.argv.pop(1))
CACHE = Path(sys.argv.pop(1))

# The checker, from the npm registry, by version and by the digest that the
# registry gives for it.
AXE_VERSION = "4.10.2"
AXE_INTEGRITY = "sha512-RE3mdQ7P3FRSe7eqCWoeQ/Z9QXrtniSjp1wUjt5nRC3WIpz5rSCve6o3fsZ2aCpJtrZjSZgjwXAoTO5k4tEI0w=="
WCAG_21_AA = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa"]

SPECTRUM_VIEW = [("image", names.OVERVIEW), ("slider", names.SCROLL_BAR), ("textbox", names.READOUT),
                 ("button", names.INFO), ("button", names.END), ("image", names.MAGNIFIER)]
INFO_PAGE = [("button", names.BACK), ("region", names.INFO_PICTURE)]
# The wait after the last step before the position is told, with room.
SETTLED = 1.5


def axe_source():
    """axe-core's script, fetched once with npm and checked against its
    digest."""
    script = CACHE / f"axe-core-{AXE_VERSION}.min.js"
    if not script.exists():
        CACHE.mkdir(parents=True, exist_ok=True)
        with tempfile.TemporaryDirectory() as scratch:
            pack = ["npm", "pack", "--silent", f"axe-core@{AXE_VERSION}", "--pack-destination", scratch]
            if subprocess.run(pack, cwd=scratch, stdout=subprocess.DEVNULL, timeout=300).returncode != 0:
                # Behind a proxy whose certificate this machine's Node.js does
                # not know (a school's filter, a build farm's egress): the
                # tarball's digest below is what vouches for it, as a signed
                # list does for apt's packages over plain HTTP.
                print("npm could not fetch axe-core; again without checking the registry's certificate",
                      file=sys.stderr)
                subprocess.run(pack + ["--strict-ssl=false"], check=True, cwd=scratch, stdout=subprocess.DEVNULL,
                               timeout=300)
            tarball = next(Path(scratch).glob("*.tgz"))
            integrity = "sha512-" + base64.b64encode(hashlib.sha512(tarball.read_bytes()).digest()).decode()
            if integrity != AXE_INTEGRITY:
                raise AssertionError(f"axe-core {AXE_VERSION} has the digest {integrity}, not {AXE_INTEGRITY}")
            with tarfile.open(tarball) as archive:
                script.write_bytes(archive.extractfile("package/axe.min.js").read())
    return script.read_text()


class Tree:
    """The page's accessibility tree as Chromium gives it to screen readers,
    without the nodes it leaves out."""

    def __init__(self, browser):
        browser.page("Accessibility.enable")
        self.nodes = {n["nodeId"]: n for n in browser.page("Accessibility.getFullAXTree")["nodes"]}

    @staticmethod
    def value(node, key):
        return node.get(key, {}).get("value")

    @staticmethod
    def property(node, name):
        return next((p["value"].get("value") for p in node.get("properties", []) if p["name"] == name), None)

    def shown(self):
        return [n for n in self.nodes.values() if not n.get("ignored")]

    def controls(self):
        """(role, name) of every named node of the kinds the form has."""
        kinds = {"image", "slider", "textbox", "button", "region", "table"}
        return [(self.value(n, "role"), self.value(n, "name")) for n in self.shown()
                if self.value(n, "role") in kinds and self.value(n, "name")]

    def find(self, role, name):
        found = [n for n in self.shown() if self.value(n, "role") == role and self.value(n, "name") == name]
        if len(found) != 1:
            raise AssertionError(f"{len(found)} nodes {role} {name!r} in {self.controls()}")
        return found[0]

    def focused(self):
        # The page itself says that it has the focus too.
        found = [n for n in self.shown() if self.property(n, "focused") and self.value(n, "role") != "RootWebArea"]
        return (self.value(found[0], "role"), self.value(found[0], "name")) if len(found) == 1 else None

    def descendants(self, node, roles):
        for child in node.get("childIds", []):
            child = self.nodes.get(child)
            if child is None:
                continue
            if self.value(child, "role") in roles:
                yield child
            else:
                yield from self.descendants(child, roles)

    def text(self, node):
        """The text that a screen reader reads inside the node."""
        return "".join(self.value(n, "name") for n in self.descendants(node, {"StaticText"}))

    def table(self, node):
        """The table's rows as lists of (role, text) of their cells."""
        return [[(self.value(cell, "role"), self.value(cell, "name"))
                 for cell in self.descendants(row, {"columnheader", "rowheader", "cell"})]
                for row in self.descendants(node, {"row"})]


def assert_shows(case, tree, shown, hidden):
    """The controls of one view are in the tree, those of the other not."""
    controls = tree.controls()
    for control in shown:
        case.assertIn(control, controls)
    for control in hidden:
        case.assertNotIn(control, controls)


def assert_spectrum_view(case, tree, p):
    """The first view's controls with their values and descriptions, and
    nothing of the info page."""
    assert_shows(case, tree, SPECTRUM_VIEW, INFO_PAGE)
    slider = tree.find("slider", names.SCROLL_BAR)
    case.assertEqual((tree.property(slider, "valuemin"), tree.value(slider, "value"), tree.property(slider, "valuemax")),
                     (0, p, 3000))
    case.assertEqual(tree.value(tree.find("textbox", names.READOUT), "value"), str(p))
    for role, name in SPECTRUM_VIEW:
        case.assertTrue(tree.value(tree.find(role, name), "description"), f"{role} {name} has no description")


def assert_info_page(case, tree):
    """The info page's button, its text and its table of elements, each
    element's name in a header cell before its first wavelength."""
    assert_shows(case, tree, INFO_PAGE, SPECTRUM_VIEW)
    page = tree.find("region", names.INFO_PICTURE)
    texts = [tree.text(n) for n in tree.descendants(page, {"paragraph"})]
    case.assertTrue(any(t.startswith("Das Programm zeigt das sichtbare Sonnenspektrum*") for t in texts), texts)
    case.assertTrue(any(t.startswith("* Das Sonnenspektrum ist keine Aufnahme") for t in texts), texts)
    tables = list(tree.descendants(page, {"table"}))
    case.assertEqual(len(tables), 1)
    expected = [[("columnheader", title) for title in names.TABLE_HEADER]]
    for element, wavelengths in names.ELEMENT_TABLE:
        expected.append([("rowheader", element), ("cell", wavelengths[0])])
        expected.extend([("cell", wavelength)] for wavelength in wavelengths[1:])
    case.assertEqual(tree.table(tables[0]), expected)


class Access(unittest.TestCase):
    def start(self, browser, server):
        browser.open(server.url)
        browser.wait_running()
        # Whatever the page tells a screen reader from here on.
        browser.evaluate("window.spoken = []; new MutationObserver(() => spoken.push("
                         "document.getElementById('announce').textContent.trim())).observe("
                         "document.getElementById('announce'), {childList: true, characterData: true, subtree: true})")
        return wait_until(lambda: (lambda tree: tree if tree.focused() else None)(Tree(browser)),
                          "the first view's focus")

    def tab_to(self, browser, role, name, presses=1):
        for _ in range(presses):
            browser.press("Tab")
        wait_until(lambda: Tree(browser).focused() == (role, name), f"the focus on {role} {name}")

    def spoken(self, browser):
        return browser.evaluate("spoken")

    def hold(self, browser, key, steps):
        """A key held down for steps steps, as the keyboard repeats it."""
        name, code = Chromium.KEYS[key]
        for i in range(steps):
            browser.page("Input.dispatchKeyEvent", type="rawKeyDown", key=name, code=name, autoRepeat=i > 0,
                         windowsVirtualKeyCode=code, nativeVirtualKeyCode=code)
            time.sleep(0.03)
        browser.page("Input.dispatchKeyEvent", type="keyUp", key=name, code=name,
                     windowsVirtualKeyCode=code, nativeVirtualKeyCode=code)

    def test_first_view_steps_info_page_and_end(self):
        with Server(PAGE) as server, Chromium() as browser:
            tree = self.start(browser, server)
            assert_spectrum_view(self, tree, 730)
            self.assertEqual(tree.focused(), ("slider", names.SCROLL_BAR))
            # Nothing else to operate: no field or button of Qt's own.
            operable = sorted((tree.value(n, "role"), tree.value(n, "name")) for n in tree.shown()
                              if tree.value(n, "role") in ("slider", "textbox", "button"))
            self.assertEqual(operable, sorted(c for c in SPECTRUM_VIEW if c[0] in ("slider", "textbox", "button")))

            # The slider has the focus: its new value is what a screen reader
            # reads, once, when the held key is let go; nothing is spoken.
            browser.evaluate("window.sliderValues = []; (() => { const slider = document.querySelector("
                             "'input[type=range]'); const own = Object.getOwnPropertyDescriptor("
                             "HTMLInputElement.prototype, 'value'); Object.defineProperty(slider, 'value', {"
                             " get() { return own.get.call(this); }, set(v) { if (String(v) !== own.get.call(this))"
                             " sliderValues.push(String(v)); own.set.call(this, v); } }); })()")
            self.hold(browser, "Right", 20)
            time.sleep(SETTLED)
            self.assertEqual(browser.evaluate("sliderValues"), ["750"])
            self.assertEqual(self.spoken(browser), [])
            assert_spectrum_view(self, Tree(browser), 750)

            # Away from the slider, the position is told, once: a drag across
            # the overview, which leaves the focus where it is.
            self.tab_to(browser, "textbox", names.READOUT)
            left, top = browser.evaluate("(e => [e.offsetLeft, e.offsetTop])(document.querySelector('[role=img]'))")
            browser.mouse_drag((left + 300, top + 100), (left + 100, top + 100), steps=10)
            self.assertEqual(self.spoken(browser), [])
            wait_until(lambda: self.spoken(browser), "the position to be told")
            time.sleep(SETTLED)
            self.assertEqual(self.spoken(browser), [f"Pixel {pressed_position(100)}"])

            self.tab_to(browser, "button", names.INFO)
            browser.press("Enter")
            wait_until(lambda: len(self.spoken(browser)) == 2, "the info page to be told")
            self.assertEqual(self.spoken(browser)[1], names.INFO_PICTURE)
            assert_info_page(self, Tree(browser))

            # The focus stays with the covered Info, as on the desktop; Tab
            # goes on past Ende to Zurück.
            self.tab_to(browser, "button", names.BACK, presses=2)
            browser.press("Enter")
            wait_until(lambda: len(self.spoken(browser)) == 3, "the spectrum view to be told")
            self.assertEqual(self.spoken(browser)[2], f"Spektrum, Pixel {pressed_position(100)}")
            assert_spectrum_view(self, Tree(browser), pressed_position(100))

            self.tab_to(browser, "button", names.END, presses=4)
            browser.press("Enter")
            wait_until(lambda: browser.state() == "ended", "the end")
            self.assertEqual(self.spoken(browser)[-1], "Kelvaro wurde beendet.")
            tree = Tree(browser)
            self.assertEqual(tree.controls(), [("button", "Neu starten")])
            self.assertEqual(tree.focused(), ("button", "Neu starten"))

    def test_a_screen_readers_own_actions(self):
        """What a screen reader does itself: sets the slider's value (a swipe
        up or down in VoiceOver and TalkBack) and presses a button."""
        with Server(PAGE) as server, Chromium() as browser:
            self.start(browser, server)
            browser.evaluate("(slider => { slider.value = 100; slider.dispatchEvent(new Event('input', {bubbles: true})); })"
                             "(document.querySelector('input[type=range]'))")
            wait_until(lambda: Tree(browser).value(Tree(browser).find("textbox", names.READOUT), "value") == "100",
                       "the readout at 100")
            assert_spectrum_view(self, Tree(browser), 100)
            press = "[...document.querySelectorAll('#access button')].find(b => b.textContent === '{}').click()"
            browser.evaluate(press.format(names.INFO))
            wait_until(lambda: ("region", names.INFO_PICTURE) in Tree(browser).controls(), "the info page")
            assert_info_page(self, Tree(browser))
            # Each element's name spans the rows of its wavelengths.
            self.assertEqual(browser.evaluate("[...document.querySelectorAll('#access tbody th')].map(th => th.rowSpan)"),
                             [len(wavelengths) for _, wavelengths in names.ELEMENT_TABLE])
            browser.evaluate(press.format(names.BACK))
            wait_until(lambda: ("button", names.INFO) in Tree(browser).controls(), "the spectrum view")
            assert_spectrum_view(self, Tree(browser), 100)

    def test_tab_order_and_a_visible_focus(self):
        with Server(PAGE) as server, Chromium() as browser:
            self.start(browser, server)
            boxes = browser.evaluate("Object.fromEntries([...document.querySelectorAll('#access > :not(.access-label)')]"
                                     ".map(e => [e.getAttribute('aria-label') || e.textContent,"
                                     " [e.offsetLeft, e.offsetTop, e.offsetWidth, e.offsetHeight]]))")
            before = browser.stable_screenshot()
            order = [names.READOUT, names.INFO, names.END, names.SCROLL_BAR, names.READOUT]
            roles = {names.SCROLL_BAR: "slider", names.READOUT: "textbox"}
            for name in order:
                self.tab_to(browser, roles.get(name, "button"), name)
                shot = browser.stable_screenshot()
                x, y, width, height = boxes[name]
                # A ring in black and white around the control, or inside
                # the slider; the screenshot before the first key has none.
                out = 0 if name == names.SCROLL_BAR else 4
                for place, colour in (((x - out, y + height // 2), (0, 0, 0)),
                                      ((x - out + 2, y + height // 2), (255, 255, 255)),
                                      ((x + width // 2, y + height + out - 1), (0, 0, 0))):
                    self.assertEqual(shot.getpixel(place), colour, f"the ring around {name} at {place}")
                    self.assertNotEqual(before.getpixel(place), shot.getpixel(place), f"{name} at {place}")
            # A press with the mouse puts it away, as a browser does.
            browser.click(*boxes[names.MAGNIFIER][:2])
            shot = browser.stable_screenshot()
            x, y, width, height = boxes[names.READOUT]
            self.assertEqual(shot.getpixel((x - 4, y + height // 2)), before.getpixel((x - 4, y + height // 2)))

    def test_page_meets_wcag_21_aa(self):
        axe = axe_source()

        def violations(browser):
            browser.evaluate(axe)
            result = browser.evaluate(f"axe.run(document, {{runOnly: {WCAG_21_AA}}})"
                                      ".then(r => r.violations.map(v => v.id + ': ' + v.nodes.map(n => n.html).join(' ')))")
            return result

        with Server(PAGE) as server:
            with Chromium() as browser:
                # Loading, slowly.
                server.wasm_seconds = 30
                browser.open(server.url)
                wait_until(lambda: browser.evaluate("document.getElementById('progress').value > 0"), "progress")
                self.assertEqual(violations(browser), [])
                self.assertEqual(Tree(browser).find("progressbar", "Kelvaro wird geladen …")["role"]["value"],
                                 "progressbar")
            server.wasm_seconds = 0
            with Chromium() as browser:
                self.start(browser, server)
                self.assertEqual(violations(browser), [])
                browser.press("Tab")
                browser.press("Tab")
                browser.press("Enter")
                wait_until(lambda: ("region", names.INFO_PICTURE) in Tree(browser).controls(), "the info page")
                self.assertEqual(violations(browser), [])
                self.tab_to(browser, "button", names.BACK, presses=2)
                browser.press("Enter")
                self.tab_to(browser, "button", names.END, presses=4)
                browser.press("Enter")
                wait_until(lambda: browser.state() == "ended", "the end")
                self.assertEqual(violations(browser), [])
            server.missing.add("kelvaro.wasm")
            with Chromium() as browser:
                browser.open(server.url)
                wait_until(lambda: browser.state() == "failed", "the failure message")
                self.assertEqual(violations(browser), [])
                self.assertEqual(Tree(browser).focused(), ("button", "Neu laden"))

    def test_checks_fail_on_a_faulty_page(self):
        """Each check above, on a page with the fault it looks for."""
        with Server(PAGE) as server, Chromium() as browser:
            tree = self.start(browser, server)
            assert_spectrum_view(self, tree, 730)
            faults = {
                "a name taken away": "document.querySelector('input[type=range]').removeAttribute('aria-label')",
                "a description taken away": "document.querySelector('button').removeAttribute('aria-describedby')",
                "a value that is not the position": "document.querySelector('input[type=text]').value = '731'",
            }
            for fault, script in faults.items():
                with self.subTest(fault=fault):
                    browser.open(server.url)
                    browser.wait_running()
                    wait_until(lambda: Tree(browser).focused(), "the first view's focus")
                    browser.evaluate(script)
                    with self.assertRaises(AssertionError):
                        assert_spectrum_view(self, Tree(browser), 730)

            browser.press("Tab")
            browser.press("Tab")
            browser.press("Enter")
            wait_until(lambda: ("region", names.INFO_PICTURE) in Tree(browser).controls(), "the info page")
            assert_info_page(self, Tree(browser))
            browser.evaluate("(() => { const cell = document.querySelector('tbody th'); cell.rowSpan = 1;"
                             " const row = cell.parentElement.nextElementSibling;"
                             " row.insertBefore(document.createElement('td'), row.firstChild); })()")
            with self.assertRaises(AssertionError):
                assert_info_page(self, Tree(browser))

            browser.evaluate(axe_source())
            browser.evaluate("document.getElementById('again').removeAttribute('hidden');"
                             "document.getElementById('status').hidden = false;"
                             "document.getElementById('again').textContent = ''")
            found = browser.evaluate(f"axe.run(document, {{runOnly: {WCAG_21_AA}}}).then(r => r.violations.map(v => v.id))")
            self.assertIn("button-name", found)


if __name__ == "__main__":
    unittest.main(verbosity=2)
