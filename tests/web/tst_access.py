"""The page as a screen reader and a keyboard user find it, in Debian's
Chromium through its accessibility tree: the form's controls with the
desktop's German names, roles and values, the slider's value at every step,
the pictures with their descriptions, the info page's text beside the form and
its table of elements as a real table, with every cell's row and column as
Orca reads them over AT-SPI, the form as one named application that keeps
the keys in every view, no nameless canvas, a position away from the slider
told once the steps stop and not once per step, the info page, the return
and the end told (the end once), a screen reader's own change of the slider
and press of a button, Tab in the form's order with a visible focus, and
the page's own HTML (loading, failure, end) checked against WCAG 2.1 AA by
axe-core. Each check is also shown to fail on a page with the fault it looks
for."""

import base64
import hashlib
import os
import shutil
import signal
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
from desktop import Desktop  # noqa: E402
from pages import Chromium, Server, wait_until  # noqa: E402
from views import LAST, START, pressed_position  # noqa: E402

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
# The form as a whole, the application that a screen reader hands its keys.
APPLICATION = "Kelvaro, Sonnenspektrum"
END_MESSAGE = "Kelvaro wurde beendet."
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

    def ancestors(self, node):
        while node.get("parentId") in self.nodes:
            node = self.nodes[node["parentId"]]
            yield node

    def live_regions(self):
        """The text of every region whose changes a screen reader reads out."""
        return [self.text(n) for n in self.shown() if self.property(n, "live") in ("polite", "assertive")]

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


class AccessibilityBus:
    """A D-Bus session of its own with an accessibility bus, on which
    Chromium on an X desktop shows its tree as Orca reads it."""

    def __enter__(self):
        self.daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                                       start_new_session=True)
        address = self.daemon.stdout.readline().strip()
        if not address:
            raise AssertionError("dbus-daemon gave no address")
        self.before = os.environ.get("DBUS_SESSION_BUS_ADDRESS")
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        # The launcher's own bus and registry go with its process group.
        self.launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        return self

    def __exit__(self, *exc):
        self.daemon.stdout.close()
        for process in (self.launcher, self.daemon):
            try:
                os.killpg(process.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            process.wait(10)
        if self.before is None:
            os.environ.pop("DBUS_SESSION_BUS_ADDRESS", None)
        else:
            os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.before


class SpokenTree:
    """Chromium's tree of a page as AT-SPI gives it to Orca: Chromium in a
    window on a throw-away X desktop, on an accessibility bus of its own."""

    def __init__(self, desktop, url):
        import pyatspi
        self.atspi = pyatspi
        self.profile = tempfile.mkdtemp(prefix="chromium-")
        self.browser = desktop.start(
            ["/usr/bin/chromium", "--no-sandbox", "--no-first-run", "--no-default-browser-check",
             "--disable-background-networking", "--disable-component-update", "--disable-sync", "--disable-quic",
             "--disable-features=Translate,MediaRouter", "--password-store=basic",
             "--enable-unsafe-swiftshader", "--use-angle=swiftshader", "--ignore-gpu-blocklist",
             "--force-renderer-accessibility", "--window-size=1280,900", f"--user-data-dir={self.profile}", url],
            ACCESSIBILITY_ENABLED="1")

    def listen_to_values(self):
        """From now on, keeps each new value that a slider tells."""
        self.told = []
        self.atspi.Registry.registerEventListener(self._value_told, "object:property-change:accessible-value")

    def _value_told(self, event):
        if event.source.getRole() == self.atspi.ROLE_SLIDER:
            value = int(event.source.queryValue().currentValue)
            if not self.told or self.told[-1] != value:
                self.told.append(value)

    def values_told(self):
        """The values told so far, once the events that came are handled."""
        from gi.repository import GLib
        context = GLib.MainContext.default()
        while context.pending():
            context.iteration(False)
        return self.told

    def steps_told(self, desktop, page, start):
        """The values that the page's slider, once it has the focus, tells
        for STEPS from start."""
        wait_until(lambda: any(n.getRole() == self.atspi.ROLE_SLIDER and n.getState().contains(self.atspi.STATE_FOCUSED)
                               for n in self.nodes(page)), "the slider's focus")
        self.listen_to_values()
        # Each step's event is handled before the next key, while the
        # slider's value is still the one it tells. xdotool's names for the
        # keys are X's, as in STEPS.
        for key, ahead in STEPS:
            desktop.run("xdotool", "key", key)
            try:
                wait_until(lambda: start + ahead in self.values_told(), f"{start + ahead} told", timeout=3)
            except AssertionError:
                pass
        self.atspi.Registry.deregisterEventListener(self._value_told, "object:property-change:accessible-value")
        return self.values_told()

    def close(self):
        self.browser.terminate()
        try:
            self.browser.wait(10)
        except subprocess.TimeoutExpired:
            self.browser.kill()
            self.browser.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    def nodes(self, node=None):
        if node is None:
            node = next((a for a in self.atspi.Registry.getDesktop(0) if a is not None and a.name == "Chromium"), None)
            if node is None:
                return
        yield node
        for child in node:
            if child is not None:
                yield from self.nodes(child)

    def page(self, title, inside):
        """The page's document, once it holds a node of the role inside."""
        return next((n for n in self.nodes() if n.getRole() == self.atspi.ROLE_DOCUMENT_WEB and n.name == title
                     and any(c.getRole() == inside for c in self.nodes(n))), None)

    def table(self, page):
        """The page's table, once all its cells are there."""
        return next((n for n in self.nodes(page) if n.getRole() == self.atspi.ROLE_TABLE
                     and len(self.cells(n)) == len(expected_cells())), None)

    @staticmethod
    def attributes(node):
        return dict(pair.split(":", 1) for pair in node.getAttributes())

    def cells(self, table):
        """(role, name, row, column) of each cell, from 0, as Orca 43 reads
        them in a page: the cell's rowindex and colindex where it, or its
        row, has them (from 1), else the cell's own position."""
        roles = {self.atspi.ROLE_TABLE_CELL: "cell", self.atspi.ROLE_TABLE_ROW_HEADER: "rowheader",
                 self.atspi.ROLE_TABLE_COLUMN_HEADER: "columnheader", self.atspi.ROLE_COLUMN_HEADER: "columnheader",
                 self.atspi.ROLE_ROW_HEADER: "rowheader"}
        found = []
        for cell in self.nodes(table):
            if cell.getRole() not in roles:
                continue
            indices = self.attributes(cell)
            if "rowindex" not in indices or "colindex" not in indices:
                # The row's own, where it has them, come first.
                if cell.parent.getRole() == self.atspi.ROLE_TABLE_ROW:
                    indices = dict(indices, **self.attributes(cell.parent))
            _, row, column = cell.queryTableCell().position
            found.append((roles[cell.getRole()], cell.name,
                          int(indices["rowindex"]) - 1 if "rowindex" in indices else row,
                          int(indices["colindex"]) - 1 if "colindex" in indices else column))
        return found


def expected_cells():
    """The element table's cells as (role, name, row, column), from 0."""
    cells = [("columnheader", title, 0, column) for column, title in enumerate(names.TABLE_HEADER)]
    row = 1
    for element, wavelengths in names.ELEMENT_TABLE:
        cells.append(("rowheader", element, row, 0))
        for wavelength in wavelengths:
            cells.append(("cell", wavelength, row, 1))
            row += 1
    return cells


# A slider whose value a script sets on each key, as the page's does, but
# with no more than its value.
PLAIN_SLIDER = f"""<input type="range" min="0" max="{LAST}" value="{START}" aria-label="Pixel" autofocus>
<p>{START}</p><script src="slider.js"></script>"""
PLAIN_STEPS = """const slider = document.querySelector("input");
slider.addEventListener("keydown", event => {
    event.preventDefault();
    slider.value = Number(slider.value) + (event.key === "PageDown" ? 10 : 1);
    document.querySelector("p").textContent = slider.value;
});"""


def plain_page(folder):
    """The slider, and the element table with no more than HTML's own
    layout: each element's name a header cell that spans the rows of its
    values."""
    rows = "".join(f"<tr>{f'<th scope=rowgroup rowspan={len(values)}>{name}</th>' if i == 0 else ''}<td>{value}</td></tr>"
                   for name, values in names.ELEMENT_TABLE for i, value in enumerate(values))
    header = "".join(f"<th scope=col>{title}</th>" for title in names.TABLE_HEADER)
    Path(folder, "slider.js").write_text(PLAIN_STEPS)
    Path(folder, "index.html").write_text(
        f'<!DOCTYPE html><html lang="de"><head><meta charset="utf-8"><title>Tabelle</title></head><body>'
        f"{PLAIN_SLIDER}<table><thead><tr>{header}</tr></thead><tbody>{rows}</tbody></table></body></html>")


def assert_shows(case, tree, shown, hidden):
    """The controls of one view are in the tree, those of the other not."""
    controls = tree.controls()
    for control in shown:
        case.assertIn(control, controls)
    for control in hidden:
        case.assertNotIn(control, controls)


def assert_one_application(case, tree):
    """The form is one application with its German name, which holds
    everything that can take the page's focus but the info page's text: a
    screen reader gives it its keys, in any view, and reads only that text
    with its own keys, as it reads a page."""
    applications = [n for n in tree.shown() if tree.value(n, "role") == "application"]
    case.assertEqual([tree.value(n, "name") for n in applications], [APPLICATION])
    held = [applications[0]] + [n for n in tree.shown() if tree.value(n, "role") == "region"
                                 and tree.value(n, "name") == names.INFO_PICTURE]
    outside = [(tree.value(n, "role"), tree.value(n, "name")) for n in tree.shown()
               if tree.property(n, "focusable") and tree.value(n, "role") != "RootWebArea"
               and n not in held and not any(a in held for a in tree.ancestors(n))]
    case.assertEqual(outside, [])
    case.assertIsNotNone(tree.focused(), "nothing has the page's focus")


def assert_said_once(case, tree, text):
    """Of the regions whose changes a screen reader reads out, one says text."""
    saying = [t for t in tree.live_regions() if text in t]
    case.assertEqual(len(saying), 1, saying)


def assert_nothing_nameless(case, tree):
    """No canvas, and nothing that takes the focus without a name."""
    case.assertEqual([n for n in tree.shown() if tree.value(n, "role") == "Canvas"], [])
    case.assertEqual([tree.value(n, "role") for n in tree.shown()
                      if tree.property(n, "focusable") and not tree.value(n, "name")], [])


# Steps from a position, and where each one leads.
STEPS = [("Right", 1), ("Right", 2), ("Right", 3), ("Right", 4), ("Right", 5), ("Next", 15)]


def assert_steps_heard(case, browser, start):
    """Each step from start is in the slider's value and the readout as the
    key makes it, which a screen reader reads out with the key."""
    for key, ahead in STEPS:
        browser.press(key)
        tree = Tree(browser)
        p = start + ahead
        case.assertEqual((tree.value(tree.find("slider", names.SCROLL_BAR), "value"),
                          tree.value(tree.find("textbox", names.READOUT), "value")), (p, str(p)), key)


def assert_spectrum_view(case, tree, p):
    """The first view's controls with their values and descriptions, and
    nothing of the info page."""
    assert_shows(case, tree, SPECTRUM_VIEW, INFO_PAGE)
    slider = tree.find("slider", names.SCROLL_BAR)
    case.assertEqual((tree.property(slider, "valuemin"), tree.value(slider, "value"), tree.property(slider, "valuemax")),
                     (0, p, LAST))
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

    def tab_until(self, browser, role, name, most=4):
        """Tab until the focus is on the control, in a few presses."""
        # The program moves the page's focus before the key's event is over.
        for _ in range(most):
            browser.press("Tab")
            tree = Tree(browser)
            if tree.focused() == (role, name):
                return
            assert_one_application(self, tree)
        raise AssertionError(f"{most} presses of Tab did not reach {role} {name}: {Tree(browser).focused()}")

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
            assert_spectrum_view(self, tree, START)
            self.assertEqual(tree.focused(), ("slider", names.SCROLL_BAR))
            # Nothing else to operate: no field or button of Qt's own.
            operable = sorted((tree.value(n, "role"), tree.value(n, "name")) for n in tree.shown()
                              if tree.value(n, "role") in ("slider", "textbox", "button"))
            self.assertEqual(operable, sorted(c for c in SPECTRUM_VIEW if c[0] in ("slider", "textbox", "button")))

            assert_one_application(self, tree)
            assert_nothing_nameless(self, tree)

            # The slider has the focus: each step is in its value as the key
            # makes it, which a screen reader reads out; nothing else is
            # spoken.
            assert_steps_heard(self, browser, START)
            # A held key too: every step, and no word of ours.
            browser.evaluate("window.sliderValues = []; (() => { const slider = document.querySelector("
                             "'input[type=range]'); const own = Object.getOwnPropertyDescriptor("
                             "HTMLInputElement.prototype, 'value'); Object.defineProperty(slider, 'value', {"
                             " get() { return own.get.call(this); }, set(v) { if (String(v) !== own.get.call(this))"
                             " sliderValues.push(String(v)); own.set.call(this, v); } }); })()")
            self.hold(browser, "Right", 20)
            time.sleep(SETTLED)
            self.assertEqual(browser.evaluate("sliderValues"), [str(p) for p in range(746, 766)])
            self.assertEqual(self.spoken(browser), [])
            assert_spectrum_view(self, Tree(browser), 765)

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
            # Its text has the page's focus, to be read with a screen
            # reader's own keys.
            tree = wait_until(lambda: (lambda tree: tree if tree.focused() == ("region", names.INFO_PICTURE)
                                       else None)(Tree(browser)), "the info page's text to have the focus")
            assert_info_page(self, tree)
            assert_one_application(self, tree)
            assert_nothing_nameless(self, tree)

            # Tab goes from the text to Zurück (past the covered Ende, where
            # Qt's focus was on the covered Info), and stays in the form.
            self.tab_until(browser, "button", names.BACK)
            browser.press("Enter")
            wait_until(lambda: len(self.spoken(browser)) == 3, "the spectrum view to be told")
            self.assertEqual(self.spoken(browser)[2],
                             f"Spektrum, Pixel {pressed_position(100)}. Mit der Tabulatortaste zum Rollbalken.")
            tree = Tree(browser)
            assert_spectrum_view(self, tree, pressed_position(100))
            assert_one_application(self, tree)
            self.assertEqual(tree.focused(), ("application", APPLICATION))

            # The keys still reach the form: Tab to the slider, a step, and
            # on through the form to Ende and round again.
            self.tab_to(browser, "slider", names.SCROLL_BAR)
            browser.press("Right")
            assert_spectrum_view(self, Tree(browser), pressed_position(100) + 1)
            for role, name in (("textbox", names.READOUT), ("button", names.INFO), ("button", names.END),
                               ("slider", names.SCROLL_BAR), ("textbox", names.READOUT), ("button", names.INFO),
                               ("button", names.END)):
                self.tab_to(browser, role, name)
                assert_one_application(self, Tree(browser))
            browser.press("Enter")
            wait_until(lambda: browser.state() == "ended", "the end")
            tree = Tree(browser)
            self.assertEqual(tree.controls(), [("button", "Neu starten")])
            self.assertEqual(tree.focused(), ("button", "Neu starten"))
            # Said once: by the page's message.
            assert_said_once(self, tree, END_MESSAGE)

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
            self.assertEqual(browser.evaluate("[...document.querySelectorAll('#reading tbody th')].map(th => th.rowSpan)"),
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

    def test_as_orca_reads_it(self):
        """Over AT-SPI: the form an application with its name, no canvas, each
        step's value told, and the table's every cell in its row and
        column."""
        expected_steps = [START + ahead for _, ahead in STEPS]
        with tempfile.TemporaryDirectory() as fixture, Server(PAGE) as server, Server(Path(fixture)) as plain, \
                AccessibilityBus(), Desktop() as desktop:
            tree = SpokenTree(desktop, server.url)
            try:
                atspi = tree.atspi
                page = wait_until(lambda: tree.page("Kelvaro", atspi.ROLE_SLIDER), "the page in Chromium's tree",
                                  timeout=120)
                roles = [(n.getRole(), n.name) for n in tree.nodes(page)]
                self.assertIn((atspi.ROLE_EMBEDDED, APPLICATION), roles)
                self.assertEqual([r for r in roles if r[0] == atspi.ROLE_CANVAS], [])
                self.assertEqual(tree.steps_told(desktop, page, START), expected_steps)
                info = next(n for n in tree.nodes(page) if n.getRole() == atspi.ROLE_PUSH_BUTTON and n.name == names.INFO)
                self.assertTrue(info.queryAction().doAction(0))
                table = wait_until(lambda: tree.table(page), "the info page's table")
                self.assertEqual(tree.cells(table), expected_cells())
            finally:
                tree.close()
            # The checks fail on a slider with no more than its value, whose
            # steps Chromium 156 does not tell, and on the table without its
            # numbers, which Orca 43 reads wrongly there.
            plain_page(fixture)
            tree = SpokenTree(desktop, plain.url)
            try:
                page = wait_until(lambda: tree.page("Tabelle", tree.atspi.ROLE_TABLE), "the table in Chromium's tree",
                                  timeout=120)
                self.assertNotEqual(tree.steps_told(desktop, page, START), expected_steps)
                # The keys did move it, as the text beside it says.
                wait_until(lambda: any(n.getRole() == tree.atspi.ROLE_PARAGRAPH
                                       and n.queryText().getText(0, -1) == str(expected_steps[-1])
                                       for n in tree.nodes(page)), "the slider's last value beside it")
                self.assertNotEqual(tree.cells(wait_until(lambda: tree.table(page), "its cells")), expected_cells())
            finally:
                tree.close()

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
                self.tab_until(browser, "button", names.BACK)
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
            assert_spectrum_view(self, tree, START)
            faults = {
                "a name taken away": "document.querySelector('input[type=range]').removeAttribute('aria-label')",
                "a description taken away": "document.querySelector('button').removeAttribute('aria-describedby')",
                "a value that is not the position": f"document.querySelector('input[type=text]').value = '{START + 1}'",
            }
            for fault, script in faults.items():
                with self.subTest(fault=fault):
                    browser.open(server.url)
                    browser.wait_running()
                    wait_until(lambda: Tree(browser).focused(), "the first view's focus")
                    browser.evaluate(script)
                    with self.assertRaises(AssertionError):
                        assert_spectrum_view(self, Tree(browser), START)

            # What a screen reader needs of the form as a whole.
            checks = {
                "values held back until the steps settle": (
                    "(render => { kelvaroAccess.render = (nodes, focus) => setTimeout(() => render(nodes, focus), 500); })"
                    "(kelvaroAccess.render)",
                    lambda: assert_steps_heard(self, browser, START)),
                "the form not an application": (
                    "document.getElementById('access').removeAttribute('role')",
                    lambda: assert_one_application(self, Tree(browser))),
                "a button out of the form": (
                    "document.body.appendChild(document.createElement('button')).textContent = 'Weiter'",
                    lambda: assert_one_application(self, Tree(browser))),
                "Qt's canvas in the tree": (
                    f"{Chromium.CANVASES}.forEach(c => {{ c.removeAttribute('aria-hidden'); c.removeAttribute('aria-label'); }})",
                    lambda: assert_nothing_nameless(self, Tree(browser))),
            }
            for fault, (script, check) in checks.items():
                with self.subTest(fault=fault):
                    browser.open(server.url)
                    browser.wait_running()
                    wait_until(lambda: Tree(browser).focused(), "the first view's focus")
                    check()
                    browser.open(server.url)
                    browser.wait_running()
                    wait_until(lambda: Tree(browser).focused(), "the first view's focus")
                    browser.evaluate(script)
                    with self.assertRaises(AssertionError):
                        check()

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

            # The end said twice: by the page's message and once more.
            browser.evaluate("(ended => { kelvaroAccess.ended = () => { ended();"
                             f" document.getElementById('announce').textContent = '{END_MESSAGE}'; }}; }})"
                             "(kelvaroAccess.ended)")
            browser.evaluate("kelvaroEnded()")
            wait_until(lambda: browser.state() == "ended", "the end")
            with self.assertRaises(AssertionError):
                assert_said_once(self, Tree(browser), END_MESSAGE)

            browser.evaluate(axe_source())
            browser.evaluate("document.getElementById('again').removeAttribute('hidden');"
                             "document.getElementById('status').hidden = false;"
                             "document.getElementById('again').textContent = ''")
            found = browser.evaluate(f"axe.run(document, {{runOnly: {WCAG_21_AA}}}).then(r => r.violations.map(v => v.id))")
            self.assertIn("button-name", found)


if __name__ == "__main__":
    unittest.main(verbosity=2)
