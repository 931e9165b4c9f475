"""A throw-away X desktop (Xvfb with openbox) for driving the real program."""

import os
import subprocess
import tempfile
import time

from PIL import Image


class Desktop:
    def __init__(self, width=1280, height=1024):
        self.size = (width, height)
        self.processes = []

    def __enter__(self):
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
        self._start(["openbox", "--sm-disable"])
        wait_until(lambda: self.run("wmctrl", "-m").returncode == 0, "openbox to start")
        return self

    def __exit__(self, *exc):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
            if process.stderr:
                process.stderr.close()

    def _start(self, argv, **kwargs):
        process = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   env=getattr(self, "env", None), **kwargs)
        self.processes.append(process)
        return process

    def start(self, argv):
        """Starts a program on this desktop; its stderr is kept for the report."""
        process = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                   env=self.env, text=True)
        self.processes.append(process)
        return process

    def run(self, *argv):
        return subprocess.run(argv, env=self.env, capture_output=True, text=True, timeout=20)

    def window(self, title):
        """The id of the top-level window with this exact title, once it is mapped."""
        def find():
            for line in self.run("wmctrl", "-l").stdout.splitlines():
                fields = line.split(None, 3)
                if len(fields) == 4 and fields[3] == title:
                    return int(fields[0], 16)
            return None
        return wait_until(find, f"a window titled {title!r}")

    def origin(self, window):
        """Top left of the window's client area on the screen."""
        info = self.run("xwininfo", "-id", str(window)).stdout
        values = dict(line.strip().split(":", 1) for line in info.splitlines() if ":" in line)
        return int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"])

    def net_wm_state(self, window):
        return self.run("xprop", "-id", str(window), "_NET_WM_STATE").stdout

    def screenshot(self):
        with tempfile.NamedTemporaryFile(suffix=".png") as shot:
            self.run("import", "-window", "root", shot.name)
            return Image.open(shot.name).convert("RGB")


def wait_until(condition, what, timeout=15.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        result = condition()
        if result:
            return result
        time.sleep(0.05)
    raise AssertionError(f"timed out waiting for {what}")
