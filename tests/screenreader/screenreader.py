"""Orca, Debian's screen reader, as the client of a throw-away X desktop:
its own D-Bus session and accessibility bus, a speech-dispatcher that
speaks through espeak-ng into libao's null driver, a German locale, and
Orca's debug log, from which every spoken text is read back."""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import termios
import threading
import time
from pathlib import Path

from desktop import Desktop, stop_processes

LOCALE = "de_DE.UTF-8"

# openbox's own key bindings take Shift+Alt+arrows, which are Orca's
# table keys; without bindings every key reaches the program.
OPENBOX_RC = """<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <keyboard></keyboard>
  <mouse></mouse>
</openbox_config>
"""

SPEECHD_CONF = """LogLevel 3
LogDir "{folder}"
AudioOutputMethod "libao"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
DefaultLanguage "de"
"""

# Spoken text in Orca's debug log, where each line begins with the time:
# "SPEECH OUTPUT: 'text'", and what say-all reads.
SPEECH_LINE = re.compile(r"SPEECH OUTPUT: '(.*?)'(?:\{[^}]*\}|\s.*)?$")
# Say-all in a program, Orca 43: "DEFAULT SAY ALL: [role | name] 'text' (0-9,
# current: 0)", Orca 48: "DEFAULT: SAY ALL: <object> 'text' (...)"; in a
# page: "WEB SAY ALL: ...".
SAY_ALL_LINE = re.compile(r"(?:DEFAULT:? SAY ALL: (?:\[[^\]]*\]|<[^>]*>) '(.*?)' \(\d+-\d+|WEB SAY ALL: (.*)$)")

# Orca is done with a key once its log has not grown for this long.
QUIET = 1.2
STEP_TIMEOUT = 15.0


def german_locale(folder):
    """The environment for a German UTF-8 locale: the system's, or one made
    with localedef into folder when the system lacks it."""
    available = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
    if any(name.lower().replace("-", "") in ("de_de.utf8",) for name in available):
        return {}
    target = Path(folder, LOCALE)
    result = subprocess.run(["localedef", "-i", "de_DE", "-f", "UTF-8", str(target)],
                            capture_output=True, text=True)
    # localedef warns about the locale's sources with exit code 1 and still
    # writes it; only a missing folder is a failure.
    if not target.is_dir():
        raise AssertionError(f"localedef could not make {LOCALE}: {result.stderr}")
    return {"LOCPATH": str(folder)}


class ScreenReader:
    """An X desktop with Orca running. start() starts a program on it,
    key() presses keys and returns what Orca said to them."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="screenreader-")
        self.processes = []
        self.log = Path(self.folder, "orca.log")
        self.read_up_to = 0

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.__exit__()
            raise
        return self

    def _start(self):
        folder = Path(self.folder)
        home, runtime = folder / "home", folder / "run"
        for path in (home, runtime, home / ".config" / "openbox", folder / "locale"):
            path.mkdir(parents=True, mode=0o700)
        (home / ".config" / "openbox" / "rc.xml").write_text(OPENBOX_RC)
        # libao reads its driver from ~/.libao.
        (home / ".libao").write_text("default_driver=null\n")
        private = dict(HOME=str(home), XDG_RUNTIME_DIR=str(runtime), XDG_CONFIG_HOME=str(home / ".config"),
                       XDG_DATA_HOME=str(home / ".local/share"), XDG_CACHE_HOME=str(home / ".cache"),
                       LANG=LOCALE, LC_ALL=LOCALE, LANGUAGE="de", GSETTINGS_BACKEND="keyfile",
                       NO_AT_BRIDGE="0", GTK_MODULES="gail:atk-bridge",
                       QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        private.update(german_locale(folder / "locale"))
        for name in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "SPEECHD_ADDRESS", "QT_ACCESSIBILITY"):
            os.environ.pop(name, None)
        os.environ.update(private)

        bus = self._spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                          stdout=subprocess.PIPE)
        address = bus.stdout.readline().decode().strip()
        if not address:
            raise AssertionError("dbus-daemon gave no address")
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address

        # openbox finds its rc.xml in XDG_CONFIG_HOME, set above.
        self.desktop = Desktop()
        self.desktop.__enter__()
        self.env = self.desktop.env
        self._spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        subprocess.run(["gsettings", "set", "org.gnome.desktop.interface", "toolkit-accessibility", "true"],
                       env=self.env, check=True, timeout=20)

        speechd = folder / "speechd"
        (speechd / "modules").mkdir(parents=True)
        (speechd / "speechd.conf").write_text(SPEECHD_CONF.format(folder=speechd))
        (speechd / "modules" / "espeak-ng.conf").write_text("")
        self.speechd = self._spawn(["speech-dispatcher", "-s", "-t", "0", "-C", str(speechd)])

        prefs = folder / "orca"
        prefs.mkdir()
        # Orca writes its debug log through a buffer of 8 KiB unless the
        # file is a terminal; on a terminal of the test's own each line comes
        # as Orca writes it.
        controller, terminal = os.openpty()
        attributes = termios.tcgetattr(terminal)
        attributes[1] &= ~termios.OPOST
        termios.tcsetattr(terminal, termios.TCSANOW, attributes)
        # Orca refuses to start while any other Orca of the same user runs,
        # which it asks pgrep; each desktop's Orca is on its own here, and
        # the tests run side by side, so its pgrep finds none.
        tools = folder / "bin"
        tools.mkdir()
        (tools / "pgrep").write_text("#!/bin/sh\nexit 1\n")
        (tools / "pgrep").chmod(0o755)
        self.orca = self._spawn(["orca", "-u", str(prefs), "--debug-file", "/dev/stdout"],
                                stdin=subprocess.DEVNULL, stdout=terminal, stderr=terminal,
                                env=dict(self.env, PATH=f"{tools}:{self.env['PATH']}"))
        os.close(terminal)
        self.copier = threading.Thread(target=self._copy_log, args=(controller,), daemon=True)
        self.copier.start()
        self.wait_for(lambda: self.orca.poll() is None and "SPEECH OUTPUT" in self._text(), "Orca to speak", 60)
        self.settle()

    def _copy_log(self, controller):
        with self.log.open("wb") as log:
            while True:
                try:
                    data = os.read(controller, 65536)
                except OSError:
                    data = b""
                if not data:
                    break
                log.write(data)
                log.flush()
        os.close(controller)

    def _spawn(self, argv, **kwargs):
        kwargs.setdefault("stdout", subprocess.DEVNULL)
        kwargs.setdefault("stderr", subprocess.DEVNULL)
        kwargs.setdefault("env", getattr(self, "env", os.environ))
        process = subprocess.Popen(argv, **kwargs)
        self.processes.append(process)
        return process

    def __exit__(self, *exc):
        stop_processes(self.processes)
        if hasattr(self, "desktop"):
            self.desktop.__exit__(None, None, None)
        shutil.rmtree(self.folder, ignore_errors=True)

    def start(self, argv, **environment):
        """Starts a program on the desktop; what Orca says from now on is
        what listen() returns."""
        self.mark()
        return self.desktop.start(argv, **environment)

    def _text(self):
        try:
            return self.log.read_text(errors="replace")
        except FileNotFoundError:
            return ""

    def wait_for(self, condition, what, timeout=STEP_TIMEOUT):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.orca.poll() is not None:
                raise AssertionError(f"Orca ended with {self.orca.returncode} while waiting for {what}")
            result = condition()
            if result:
                return result
            time.sleep(0.1)
        raise AssertionError(f"timed out waiting for {what}; Orca said: {self.said()}")

    def settle(self, quiet=QUIET, timeout=STEP_TIMEOUT):
        """Waits until Orca's log has not grown for quiet seconds."""
        deadline = time.monotonic() + timeout
        size, since = -1, time.monotonic()
        while time.monotonic() < deadline:
            now = self.log.stat().st_size if self.log.exists() else 0
            if now != size:
                size, since = now, time.monotonic()
            elif time.monotonic() - since >= quiet:
                return
            time.sleep(0.1)

    def said(self, start=None):
        """What Orca spoke from the log's offset start (the last mark) on."""
        text = self._text()[self.read_up_to if start is None else start:]
        spoken = []
        lines = text.splitlines()
        for number, line in enumerate(lines):
            # Orca 48 speaks a line of text with its line break, which then
            # ends the log's line before the closing quote.
            if ("SPEECH OUTPUT: '" in line or "SAY ALL: " in line) and number + 1 < len(lines) \
                    and not (SPEECH_LINE.search(line) or SAY_ALL_LINE.search(line)):
                line = line + " " + lines[number + 1]
            match = SPEECH_LINE.search(line) or SAY_ALL_LINE.search(line)
            if match:
                spoken.append(next(group for group in match.groups() if group is not None).strip())
        return spoken

    def mark(self):
        self.read_up_to = len(self._text())

    def key(self, keys, expect=(), timeout=STEP_TIMEOUT):
        """Presses keys (xdotool's names, blank-separated), waits until Orca
        has said every text of expect (or the bound has passed) and its log
        is quiet, and returns what it said."""
        self.mark()
        self.desktop.run("xdotool", "key", "--delay", "100", *keys.split())
        return self.listen(expect, timeout)

    def listen(self, expect=(), timeout=STEP_TIMEOUT):
        """What Orca said since the last mark, once it has said every text of
        expect (or the bound has passed) and its log is quiet."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline and not all(
                any(text in line for line in self.said()) for text in expect):
            time.sleep(0.1)
        self.settle(timeout=max(1.0, deadline - time.monotonic()))
        return self.said()

    def nameless_focusable(self, application):
        """The roles of the focusable objects without a name in the
        application's accessibility tree, shown or not. Asked in a process
        of its own: AT-SPI's library keeps the first bus it reached for the
        rest of a process, and each desktop has a bus of its own."""
        import desktop
        search = os.pathsep.join([str(Path(desktop.__file__).parent), os.environ.get("PYTHONPATH", "")])
        result = subprocess.run([sys.executable, __file__, application], env=dict(self.env, PYTHONPATH=search),
                                capture_output=True, text=True, timeout=60)
        if result.returncode != 0:
            raise AssertionError(f"the look at {application}'s accessibility tree failed: {result.stderr}")
        return json.loads(result.stdout)


def _nameless_focusable(application):
    import pyatspi

    def find():
        for candidate in pyatspi.Registry.getDesktop(0):
            if candidate is not None and candidate.name == application and candidate.childCount:
                return candidate
        return None
    deadline = time.monotonic() + STEP_TIMEOUT
    while not (found := find()):
        if time.monotonic() > deadline:
            raise SystemExit(f"{application} is not on the accessibility bus")
        time.sleep(0.2)
    nameless = []

    def walk(node):
        if node is None:
            return
        if node.getState().contains(pyatspi.STATE_FOCUSABLE) and not node.name.strip():
            nameless.append(node.getRoleName())
        for child in node:
            walk(child)
    walk(found)
    return nameless


if __name__ == "__main__":
    print(json.dumps(_nameless_focusable(sys.argv[1])))
