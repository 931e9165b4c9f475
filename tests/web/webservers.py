"""Web servers of Debian's as a school runs them, each in the foreground on
a free loopback port with a configuration of its own in a folder of its
own: what the page's tests and its benchmark serve the folder with."""

import os
import socket
import subprocess
import tempfile
import time
import urllib.request
from pathlib import Path

APACHE = "/usr/sbin/apache2"
APACHE_MODULES_FOLDER = "/usr/lib/apache2/modules"
# The modules Debian's Apache enables, with mod_headers and mod_rewrite,
# which a school enables for the folder's .htaccess to do all it can.
APACHE_MODULES = ("mpm_event", "authz_core", "authz_host", "alias", "dir", "mime", "filter", "deflate",
                  "headers", "env", "setenvif", "negotiation", "reqtimeout", "rewrite")


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Apache:
    """Apache serving each folder under its sub-path (an Alias, as a
    school's server would add one), with the folder's .htaccess allowed.
    modules leaves out some of the usual ones."""

    def __init__(self, folders, modules=APACHE_MODULES):
        self.folders = folders
        self.modules = modules

    def __enter__(self):
        self.work = tempfile.TemporaryDirectory(prefix="apache-")
        work = Path(self.work.name)
        port = free_port()
        lines = [f"LoadModule {name}_module {APACHE_MODULES_FOLDER}/mod_{name}.so" for name in self.modules]
        lines += [f'ServerRoot "{work}"', f"Listen 127.0.0.1:{port}", "ServerName 127.0.0.1",
                  f'PidFile "{work}/apache.pid"', f'ErrorLog "{work}/error.log"', f'DefaultRuntimeDir "{work}"',
                  "TypesConfig /etc/mime.types", "DirectoryIndex index.html", f'DocumentRoot "{work}"']
        if os.getuid() == 0:
            lines += ["User www-data", "Group www-data"]
        for place, folder in self.folders.items():
            lines += [f'Alias "{place}" "{Path(folder).resolve()}/"',
                      f'<Directory "{Path(folder).resolve()}">', "AllowOverride All", "Require all granted",
                      "</Directory>"]
        (work / "apache.conf").write_text("\n".join(lines) + "\n")
        self.process = subprocess.Popen([APACHE, "-f", str(work / "apache.conf"), "-DFOREGROUND"],
                                        stdin=subprocess.DEVNULL)
        self.origin = f"http://127.0.0.1:{port}"
        end = time.monotonic() + 30
        while True:
            try:
                urllib.request.urlopen(self.origin + next(iter(self.folders)), timeout=5).read()
                return self
            except OSError:
                if self.process.poll() is not None or time.monotonic() > end:
                    raise AssertionError("Apache did not start: " + (work / "error.log").read_text())
                time.sleep(0.1)

    def __exit__(self, *exc):
        self.process.terminate()
        self.process.wait(30)
        self.work.cleanup()
