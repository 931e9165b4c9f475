"""Throw-away desktops for driving the real program: an X desktop (Xvfb with
openbox) and a headless Wayland desktop (sway)."""

import glob
import json
import os
import shutil
import socket
import struct
import subprocess
import tempfile
import time

from pathlib import Path

from PIL import Image, ImageGrab


def stop_processes(processes):
    """Ends the processes, the last started first, and empties the list."""
    for process in reversed(processes):
        if process.poll() is None:
            process.terminate()
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
    processes.clear()


class Session:
    """The processes of one desktop and its private files, all gone at its end."""

    def __init__(self, width, height):
        self.size = (width, height)
        self.processes = []
        self.folder = tempfile.TemporaryDirectory(prefix="desktop-")

    def __exit__(self, *exc):
        self._stop_processes()
        self.folder.cleanup()

    def _stop_processes(self):
        stop_processes(self.processes)

    def _start(self, argv, **kwargs):
        kwargs.setdefault("stderr", subprocess.DEVNULL)
        kwargs.setdefault("stdout", subprocess.DEVNULL)
        kwargs.setdefault("env", getattr(self, "env", None))
        process = subprocess.Popen(argv, **kwargs)
        self.processes.append(process)
        return process

    def start(self, argv, **environment):
        """Starts a program on this desktop; its stderr is kept in a file for
        the report, readable while it still runs (errors())."""
        errors = tempfile.NamedTemporaryFile("w+", prefix="stderr-", dir=self.folder.name, delete=False)
        with errors:
            process = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=errors,
                                       env=dict(self.env, **environment), text=True)
        process.errors_file = errors.name
        self.processes.append(process)
        return process

    @staticmethod
    def errors(process):
        """What the program wrote to stderr so far."""
        return Path(process.errors_file).read_text(errors="replace")

    def report(self, process):
        """The program's state for a failure message: its exit code, if it
        has ended, and its stderr."""
        code = process.poll()
        state = "still running" if code is None else f"ended with exit code {code}"
        return f"the program {state}; its stderr:\n{self.errors(process) or '(nothing)'}"

    def run(self, *argv):
        return subprocess.run(argv, env=self.env, capture_output=True, text=True, timeout=20)


class Desktop(Session):
    def __init__(self, width=1280, height=1024, focus_new=True, task_bar=0):
        super().__init__(width, height)
        self.focus_new = focus_new
        self.task_bar = task_bar

    def __enter__(self):
        # Xvfb may hand out the number of a server that is still going away
        # (another test's, ending at the same moment); openbox then cannot
        # open the display. Such a start is thrown away and made again.
        for attempt in range(3):
            if self._start_x_desktop():
                return self
            self._stop_processes()
        raise AssertionError("openbox could not open the display three times in a row")

    def _start_x_desktop(self):
        read_fd, write_fd = os.pipe()
        self._start(["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
                     f"{self.size[0]}x{self.size[1]}x24", "-nolisten", "tcp"],
                    pass_fds=(write_fd,))
        os.close(write_fd)
        with os.fdopen(read_fd) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.env = dict(os.environ, DISPLAY=":" + number)
        for name in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY"):
            self.env.pop(name, None)
        openbox = ["openbox", "--sm-disable"]
        if not self.focus_new or self.task_bar:
            rc = Path("/etc/xdg/openbox/rc.xml").read_text()
            if not self.focus_new:
                # New windows then appear without being activated, as some window
                # managers do when the user works in another program meanwhile.
                rc = rc.replace("<focusNew>yes</focusNew>", "<focusNew>no</focusNew>")
            # The rows a task bar takes at the bottom of the screen, which
            # openbox keeps free of maximized windows.
            rc = rc.replace("<bottom>0</bottom>", f"<bottom>{self.task_bar}</bottom>")
            private = Path(self.folder.name, "rc.xml")
            private.write_text(rc)
            openbox += ["--config-file", str(private)]
        log = Path(self.folder.name, "openbox.log")
        # openbox says what went wrong in English whatever the tests' language
        # (the screen reader's tests run in German), so that a lost display
        # is known by its message.
        with log.open("w") as output:
            window_manager = self._start(openbox, stderr=output, stdout=output, env=dict(self.env, LANGUAGE="en"))

        def started():
            if window_manager.poll() is not None:
                if "Failed to open the display" in log.read_text():
                    return "lost display"
                raise AssertionError(f"openbox ended with {window_manager.returncode}: {log.read_text()}")
            return self.run("wmctrl", "-m").returncode == 0
        if wait_until(started, "openbox to start") is not True:
            return False
        self._wait_until_framing()
        return True

    PROBE = "kelvaro-desktop-probe"

    def _wait_until_framing(self):
        """Waits until openbox frames new windows. It claims the screen, which
        is what wmctrl -m sees, before its event loop runs, and a window that
        asks to be mapped in between is never framed: openbox drops that map
        request. So a probe window is opened until openbox lists one; then it
        is closed again."""
        def framed():
            probe = subprocess.Popen(["xmessage", "-name", self.PROBE, "-geometry", "+0+0", "probe"],
                                     env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                wait_until(lambda: self.PROBE in self.run("wmctrl", "-l").stdout, "the probe window", timeout=5)
                return True
            except AssertionError:
                return False
            finally:
                probe.terminate()
                probe.wait(5)
        if not any(framed() for attempt in range(3)):
            raise AssertionError("openbox framed none of three probe windows")
        wait_until(lambda: self.PROBE not in self.run("wmctrl", "-l").stdout, "the probe window to close")

    def window(self, title, program):
        """The id of program's top-level window with this exact title, once it
        is mapped. If the program ends first or the window never comes, the
        failure says how the program ended and what it wrote to stderr."""
        def find():
            if program.poll() is not None:
                raise AssertionError(f"no window titled {title!r}: {self.report(program)}")
            for line in self.run("wmctrl", "-l").stdout.splitlines():
                fields = line.split(None, 3)
                if len(fields) == 4 and fields[3] == title:
                    return int(fields[0], 16)
            return None
        try:
            return wait_until(find, f"a window titled {title!r}")
        except AssertionError as failure:
            if "timed out" not in str(failure):
                raise
            raise AssertionError(f"{failure}: {self.report(program)}\n{self.x_state(program)}") from None

    def x_state(self, program):
        """Where a program's window stands when the window manager does not
        list it: the program's scheduler state, its top-level windows with
        their map state and whether the manager framed them, and the
        manager's client list."""
        try:
            stat = Path(f"/proc/{program.pid}/stat").read_text()
            wchan = Path(f"/proc/{program.pid}/wchan").read_text()
            lines = [f"process state {stat.rsplit(')', 1)[1].split()[0]}, waiting in {wchan if wchan not in ('', '0') else '-'}"]
        except OSError:
            lines = ["process gone"]
        for line in self.run("xwininfo", "-root", "-children").stdout.splitlines():
            if '"kelvaro"' in line.lower():
                window = line.split()[0]
                info = self.run("xwininfo", "-id", window).stdout
                state = next((l.strip() for l in info.splitlines() if "Map State" in l), "?")
                lines.append(f"unframed top-level window {line.strip()}: {state}")
        lines.append(self.run("xprop", "-root", "_NET_CLIENT_LIST").stdout.strip())
        return "\n".join(lines)

    def client_area(self, window):
        """Left, top, width and height of the window's client area on the screen."""
        info = self.run("xwininfo", "-id", str(window)).stdout
        values = dict(line.strip().split(":", 1) for line in info.splitlines() if ":" in line)
        return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                int(values["Width"]), int(values["Height"]))

    def origin(self, window):
        """Top left of the window's client area on the screen."""
        return self.client_area(window)[:2]

    def net_wm_state(self, window):
        return self.run("xprop", "-id", str(window), "_NET_WM_STATE").stdout

    def maximized(self, window):
        state = self.net_wm_state(window)
        return "_NET_WM_STATE_MAXIMIZED_HORZ" in state and "_NET_WM_STATE_MAXIMIZED_VERT" in state

    def set_maximized(self, window, maximized):
        change = "add" if maximized else "remove"
        self.run("wmctrl", "-i", "-r", str(window), "-b", f"{change},maximized_vert,maximized_horz")

    def frame(self, window):
        """Left, top, width and height of the window with the window manager's
        frame, from the client area and the frame extents the manager told."""
        x, y, width, height = self.client_area(window)
        extents = self.run("xprop", "-id", str(window), "-notype", "_NET_FRAME_EXTENTS").stdout
        if "=" not in extents:
            return None
        left, right, top, bottom = (int(value) for value in extents.split("=")[1].split(","))
        return x - left, y - top, width + left + right, height + top + bottom

    def active_window(self):
        active = self.run("xprop", "-root", "-notype", "_NET_ACTIVE_WINDOW").stdout
        return int(active.split()[-1].split(",")[0], 16) if "#" in active else 0

    def screenshot(self):
        return ImageGrab.grab(xdisplay=self.env["DISPLAY"]).convert("RGB")


class SwayDesktop(Session):
    """A headless Wayland desktop: sway without any input device, drawing in
    memory. Keys come from a virtual keyboard (wtype), the mouse from a
    virtual pointer (pointer()), screenshots from grim; swaymsg finds windows,
    moves the focus and asks windows to close. The screen may be scaled; its
    size is in device pixels, as grim's screenshots are."""

    CONFIG = """
xwayland disable
output HEADLESS-1 resolution {width}x{height} position 0 0 scale {scale}
workspace 1 output HEADLESS-1
workspace 2 output HEADLESS-2
assign [app_id="{app_id}"] workspace 1
"""
    # At a fractional scale, sway shows a window's buffer pixel for pixel only
    # where the window's box lies on whole device pixels; the title bar's odd
    # height would put the contents half a device pixel down, and sway would
    # then stretch them to the rounded box. Tiled windows get a border of 2
    # pixels instead, 3 device pixels at 1.5.
    FRACTIONAL_CONFIG = """
default_border pixel 2
"""

    def __init__(self, app_id, width=1280, height=1024, scale=1):
        super().__init__(width, height)
        self.app_id = app_id
        self.scale = scale

    def __enter__(self):
        server_runtime = Path(self.folder.name, "server")
        client_runtime = Path(self.folder.name, "client")
        for folder in (server_runtime, client_runtime):
            folder.mkdir(mode=0o700)
        config = Path(self.folder.name, "config")
        text = self.CONFIG.format(width=self.size[0], height=self.size[1], scale=self.scale, app_id=self.app_id)
        if self.scale != int(self.scale):
            text += self.FRACTIONAL_CONFIG
        config.write_text(text)
        server_env = {name: value for name, value in os.environ.items()
                      if name not in ("DISPLAY", "WAYLAND_DISPLAY", "SWAYSOCK")}
        server_env.update(XDG_RUNTIME_DIR=str(server_runtime), HOME=self.folder.name,
                          WLR_BACKENDS="headless", WLR_RENDERER="pixman", WLR_LIBINPUT_NO_DEVICES="1")
        argv = ["sway", "--config", str(config)]
        if os.getuid() == 0:
            # sway refuses to run as root; the clients may stay root.
            shutil.chown(self.folder.name, "nobody")
            shutil.chown(server_runtime, "nobody")
            argv = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"] + argv
        self.processes.append(subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                               env=server_env))

        def sockets():
            ipc = glob.glob(str(server_runtime / "sway-ipc.*.sock"))
            display = sorted(server_runtime.glob("wayland-[0-9]"))
            return ipc and display and (ipc[0], str(display[0]))
        ipc, display = wait_until(sockets, "sway to start")
        self.env = {name: value for name, value in os.environ.items()
                    if name not in ("DISPLAY", "QT_QPA_PLATFORM")}
        self.env.update(XDG_RUNTIME_DIR=str(client_runtime), WAYLAND_DISPLAY=display, SWAYSOCK=ipc)
        wait_until(lambda: self.run("swaymsg", "-t", "get_version").returncode == 0, "sway to answer")
        # Without input devices the seat has no keyboard; a virtual keyboard
        # kept for the whole session gives it one, so clients see a stable seat.
        self._start(["wtype", "-s", "3600000"])
        return self

    def withhold_focus(self):
        """Moves the focus to an empty workspace on a second screen, so that
        the program's window appears on the first one without the focus."""
        self.run("swaymsg", "create_output")
        wait_until(lambda: "HEADLESS-2" in self.run("swaymsg", "-t", "get_outputs").stdout, "a second screen")
        self.run("swaymsg", "workspace", "2")

    def window(self):
        """The program's window in sway's tree, once it is mapped."""
        def find(node):
            if node.get("app_id") == self.app_id and node.get("visible"):
                return node
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                found = find(child)
                if found:
                    return found
            return None
        return wait_until(lambda: find(json.loads(self.run("swaymsg", "-t", "get_tree").stdout)),
                          f"a window with the app id {self.app_id}")

    def contents(self):
        """Left, top, width and height of the window's contents, in logical
        pixels."""
        window = self.window()
        outer, inner = window["rect"], window["window_rect"]
        return outer["x"] + inner["x"], outer["y"] + inner["y"], inner["width"], inner["height"]

    def origin(self):
        return self.contents()[:2]

    def command(self, command):
        self.run("swaymsg", f'[app_id="{self.app_id}"] {command}')

    def key(self, name):
        self.run("wtype", "-k", name)

    def pointer(self):
        """A mouse for this desktop, over its first screen."""
        screen = (round(self.size[0] / self.scale), round(self.size[1] / self.scale))
        return VirtualPointer(self.env["WAYLAND_DISPLAY"], screen)

    def screenshot(self):
        with tempfile.NamedTemporaryFile(suffix=".png") as shot:
            self.run("grim", "-o", "HEADLESS-1", shot.name)
            return Image.open(shot.name).convert("RGB")


class VirtualPointer:
    """A mouse made over the Wayland protocol itself (wlroots' virtual pointer,
    which sway offers): no tool on the test machines makes one, and the
    protocol's few messages need no library. Places are in logical pixels of
    a screen of the given size at the layout's top left."""

    BUTTON_LEFT = 0x110       # BTN_LEFT, as Linux numbers mouse buttons
    DISPLAY = 1               # wl_display, the one object that exists from the start

    def __init__(self, display, screen):
        self.screen = screen
        self.connection = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.connection.connect(display)
        self.received = b""
        # The compositor takes a client's new objects only numbered in order.
        self.last_id = self.DISPLAY
        registry = self._new_id()
        self._send(self.DISPLAY, 1, struct.pack("<I", registry))                # get_registry
        interfaces = {}
        for sender, opcode, body in self._roundtrip():
            if sender == registry and opcode == 0:                               # global
                name, = struct.unpack_from("<I", body)
                interfaces[self._string(body[4:])] = name
        interface = "zwlr_virtual_pointer_manager_v1"
        if interface not in interfaces:
            raise AssertionError(f"the compositor offers no {interface}")
        manager = self._new_id()
        self._send(registry, 0, struct.pack("<I", interfaces[interface]) + self._pack_string(interface)
                   + struct.pack("<II", 1, manager))                           # bind, version 1
        self.pointer = self._new_id()
        self._send(manager, 0, struct.pack("<II", 0, self.pointer))            # create_virtual_pointer, any seat
        self._roundtrip()

    def move(self, x, y):
        self._send(self.pointer, 1, struct.pack("<5I", self._time(), x, y, *self.screen))  # motion_absolute
        self._frame()

    def press(self):
        self._button(1)

    def release(self):
        self._button(0)

    def _button(self, state):
        self._send(self.pointer, 2, struct.pack("<3I", self._time(), self.BUTTON_LEFT, state))
        self._frame()

    def _frame(self):
        """Ends a group of events, and waits until the compositor has handled it."""
        self._send(self.pointer, 4, b"")
        self._roundtrip()

    def _new_id(self):
        self.last_id += 1
        return self.last_id

    @staticmethod
    def _time():
        return int(time.monotonic() * 1000) & 0xffffffff

    def _send(self, sender, opcode, body):
        self.connection.sendall(struct.pack("<II", sender, (8 + len(body)) << 16 | opcode) + body)

    def _roundtrip(self):
        """Asks the compositor for a sign once it has handled everything sent so
        far; returns the events that came before it. A protocol error fails."""
        callback = self._new_id()
        self._send(self.DISPLAY, 0, struct.pack("<I", callback))               # sync
        events = []
        while True:
            while len(self.received) < 8 or len(self.received) < self._size():
                data = self.connection.recv(4096)
                if not data:
                    raise AssertionError("the compositor closed the virtual pointer's connection")
                self.received += data
            size = self._size()
            sender, word = struct.unpack_from("<II", self.received)
            opcode = word & 0xffff
            body, self.received = self.received[8:size], self.received[size:]
            if sender == self.DISPLAY and opcode == 0:                           # error
                culprit, code = struct.unpack_from("<II", body)
                raise AssertionError(f"Wayland error {code} on object {culprit}: {self._string(body[8:])}")
            if sender == callback:                                               # done
                return events
            events.append((sender, opcode, body))

    def _size(self):
        return struct.unpack_from("<I", self.received, 4)[0] >> 16

    @staticmethod
    def _pack_string(text):
        data = text.encode() + b"\0"
        return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)

    @staticmethod
    def _string(body):
        length, = struct.unpack_from("<I", body)
        return body[4:4 + length - 1].decode()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.connection.close()


def wait_until(condition, what, timeout=15.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        result = condition()
        if result:
            return result
        time.sleep(0.05)
    raise AssertionError(f"timed out waiting for {what}")
