"""A whole session of the built program under strace, on an X desktop, with
a fresh empty home and working folder and a session bus of its own, as every
desktop has: start, keys, Info, Zurück, close. The program must open no file
for writing outside the toolkit's runtime folder, leave nothing in the home or
working folder but the font library's cache, and connect to nothing but the X
display and the session bus."""

import os
import re
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "realwindow"))
from desktop import Desktop, wait_until  # noqa: E402

PROGRAM = sys.argv.pop(1)

TRACED = ("open,openat,creat,mkdir,mkdirat,rename,renameat,renameat2,unlink,unlinkat,"
          "socket,connect")
WRITING = {"O_WRONLY", "O_RDWR", "O_CREAT", "O_TRUNC", "O_APPEND"}
CHANGING = {"creat", "mkdir", "mkdirat", "rename", "renameat", "renameat2", "unlink", "unlinkat"}

# Places in the window's client area, from its layout.
INFO_BUTTON = (8 + 880 + 52, 344 + 88 + 12)
BACK_BUTTON = (8 + 928 + 44, 8 + 632 + 20)
SPECTRUM_VIEW = (8, 8, 8 + 1037, 344 + 369)

CALL = re.compile(r"^(\d+)\s+(\w+)\((.*)\)\s+=\s+(-?\d+|\?)")
QUOTED = re.compile(r'"((?:[^"\\]|\\.)*)"')


def calls(trace):
    """(name, arguments, result) of every traced call, the halves of calls
    that other threads interrupted joined again."""
    pending = {}
    for line in trace.splitlines():
        pid = line.split(None, 1)[0] if line[:1].isdigit() else ""
        if line.endswith("<unfinished ...>"):
            pending[pid] = line[: -len("<unfinished ...>")].rstrip()
            continue
        resumed = re.match(r"^(\d+)\s+<\.\.\. \w+ resumed>(.*)$", line)
        if resumed:
            line = pending.pop(resumed.group(1), "") + resumed.group(2)
        match = CALL.match(line)
        if match:
            result = match.group(4)
            yield match.group(2), match.group(3), int(result) if result != "?" else -1


def inside(path, folder):
    return os.path.commonpath([os.path.abspath(path), str(folder)]) == str(folder)


class NoTraces(unittest.TestCase):
    def test_session_leaves_no_traces(self):
        with tempfile.TemporaryDirectory() as scratch:
            scratch = Path(scratch).resolve()
            home, work, runtime = scratch / "home", scratch / "work", scratch / "runtime"
            for folder in (home, work, runtime):
                folder.mkdir(mode=0o700)
            font_cache = home / ".cache" / "fontconfig"
            trace_file = scratch / "trace"

            # Without a session bus, libdbus would launch one itself where
            # dbus-x11 is installed, and strace -f would follow that daemon
            # and wait for it.
            bus = scratch / "bus"
            with Desktop() as desktop:
                desktop.start(["dbus-daemon", "--session", "--nofork", "--nopidfile", f"--address=unix:path={bus}"])
                wait_until(bus.exists, "the session bus")
                env = dict(desktop.env, HOME=str(home), XDG_RUNTIME_DIR=str(runtime),
                           DBUS_SESSION_BUS_ADDRESS=f"unix:path={bus}")
                for name in ("XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"):
                    env.pop(name, None)
                errors = scratch / "stderr"
                with errors.open("w") as stderr:
                    program = subprocess.Popen(
                        ["strace", "-f", "-s", "512", "-o", str(trace_file), "-e", "trace=" + TRACED, PROGRAM],
                        cwd=work, env=env, stdout=subprocess.DEVNULL, stderr=stderr, text=True)
                program.errors_file = errors
                desktop.processes.append(program)
                self.session(desktop, program)
                self.assertEqual(program.wait(20), 0, desktop.report(program))
                display = desktop.env["DISPLAY"].lstrip(":").split(".")[0]

            trace = trace_file.read_text()
            self.check_trace(trace, work, runtime, font_cache, display, bus)
            self.check_folders(home, work, font_cache)

    def session(self, desktop, program):
        window = desktop.window("Kelvaro", program)
        ox, oy = desktop.origin(window)
        view = (ox + SPECTRUM_VIEW[0], oy + SPECTRUM_VIEW[1], ox + SPECTRUM_VIEW[2], oy + SPECTRUM_VIEW[3])

        last = [None]

        def settled(differing_from=None):
            """The view once two screenshots in a row agree and it differs from the given one."""
            shot = desktop.screenshot().crop(view)
            same = shot == last[0]
            last[0] = shot
            return shot if same and shot.getbbox() and shot != differing_from else None

        start = wait_until(settled, "the window to be drawn")
        for key in ("Right", "Right", "Next", "End", "Left"):
            desktop.run("xdotool", "key", key)
        keyed = wait_until(lambda: settled(start), "the keys to move the view")
        desktop.run("xdotool", "mousemove", str(ox + INFO_BUTTON[0]), str(oy + INFO_BUTTON[1]), "click", "1")
        info = wait_until(lambda: settled(keyed), "the info page")
        desktop.run("xdotool", "mousemove", str(ox + BACK_BUTTON[0]), str(oy + BACK_BUTTON[1]), "click", "1")
        wait_until(lambda: settled(info), "the spectrum view after Zurück")
        desktop.run("wmctrl", "-c", "Kelvaro")

    def check_trace(self, trace, work, runtime, font_cache, display, bus):
        allowed = (runtime, font_cache)
        writes, refused, sockets, connections = [], [], [], []
        for name, arguments, result in calls(trace):
            paths = [os.path.join(work, p) for p in QUOTED.findall(arguments)]
            if name in ("open", "openat", "creat"):
                flags = set(re.findall(r"O_[A-Z]+", arguments))
                if name != "creat" and not flags & WRITING:
                    continue
                path = paths[0]
                (writes if result >= 0 else refused).append(f"{name} {path} {' '.join(sorted(flags))}")
                if result >= 0:
                    self.assertTrue(any(inside(path, a) for a in allowed) or path == "/dev/null",
                                    f"opened for writing: {path}")
            elif name in CHANGING:
                (writes if result >= 0 else refused).append(f"{name} {' '.join(paths)}")
                if result >= 0:
                    for path in paths:
                        self.assertTrue(any(inside(path, a) for a in allowed), f"{name} {path}")
            elif name == "socket":
                family = arguments.split(",", 1)[0]
                sockets.append(f"{family} = {result}")
                self.assertEqual(family, "AF_UNIX", f"a socket other than a local one: {arguments}")
            elif name == "connect":
                target = re.search(r'sun_path=(@?)"([^"]*)"', arguments)
                self.assertIsNotNone(target, f"a connection that is not local: {arguments}")
                address = target.group(1) + target.group(2)
                connections.append(f"{address} = {result}")
                if result == 0:
                    self.assertTrue(re.match(rf"^@?/tmp/\.X11-unix/X{display}$", address) or address == str(bus),
                                    f"connected to something other than the X display and the session bus: {address}")

        # A trace read wrongly would show nothing at all.
        self.assertTrue(any(re.match(rf"^@?/tmp/\.X11-unix/X{display} = 0$", c) for c in connections),
                        "no connection to the display in the trace")
        report = ["files opened or changed for writing:", *writes,
                  "refused attempts:", *refused,
                  "sockets:", *sockets,
                  "connections:", *connections]
        print("\n  ".join(report))

    def check_folders(self, home, work, font_cache):
        self.assertEqual(list(work.iterdir()), [], "the working folder is no longer empty")
        for folder, subfolders, files in os.walk(home):
            for entry in subfolders + files:
                path = Path(folder) / entry
                self.assertTrue(path in (home / ".cache", font_cache) or inside(path, font_cache),
                                f"left in the home folder: {path}")


if __name__ == "__main__":
    unittest.main(verbosity=2)
