"""The base system that piuparts and autopkgtest install the package into: a
minimal Debian of the release this machine runs, from this machine's own
package mirror, as a gzipped tar file (piuparts reads no other kind). It is
kept outside the repository and made afresh once it is a week old or the
mirror changes; a lock keeps two tests from making it at the same time.

Run as a program it makes the tar file if needed and prints its path; the
tests import it for the release and the mirror's apt lines."""

import fcntl
import glob
import hashlib
import os
import re
import subprocess
import sys
import tempfile
import time
from pathlib import Path

MAX_AGE = 7 * 24 * 3600


def os_release():
    fields = {}
    for line in Path("/etc/os-release").read_text().splitlines():
        name, _, value = line.partition("=")
        fields[name] = value.strip().strip('"')
    return fields


RELEASE = os_release()["VERSION_CODENAME"]


def apt_sources():
    """(URI, suite, components) of every Debian archive this machine's apt
    reads for its release: the release itself, its updates and security."""
    entries = []
    files = sorted(glob.glob("/etc/apt/sources.list.d/*.sources"))
    for name in files:
        for paragraph in re.split(r"\n\s*\n", Path(name).read_text()):
            fields = {}
            for line in paragraph.splitlines():
                if line.startswith("#") or ":" not in line or line[:1].isspace():
                    continue
                key, _, value = line.partition(":")
                fields[key.strip()] = value.split()
            if "deb" not in fields.get("Types", []):
                continue
            for uri in fields.get("URIs", []):
                for suite in fields.get("Suites", []):
                    entries.append((uri, suite, fields.get("Components", ["main"])))
    one_line = sorted(glob.glob("/etc/apt/sources.list.d/*.list")) + ["/etc/apt/sources.list"]
    for name in one_line:
        if not os.path.exists(name):
            continue
        for line in Path(name).read_text().splitlines():
            words = re.sub(r"\[[^]]*\]", "", line).split()
            if len(words) >= 3 and words[0] == "deb":
                entries.append((words[1], words[2], words[3:] or ["main"]))
    return [(uri, suite, components) for uri, suite, components in entries
            if suite == RELEASE or suite.startswith(RELEASE + "-")]


def mirror():
    """The archive this machine installs its release from."""
    for uri, suite, _ in apt_sources():
        if suite == RELEASE:
            return uri.rstrip("/")
    raise RuntimeError(f"no apt source for {RELEASE} in /etc/apt")


def apt_lines():
    return [f"deb {uri} {suite} {' '.join(components)}" for uri, suite, components in apt_sources()]


def cache_folder():
    base = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    return Path(base) / "kelvaro-toolchains" / "testbeds"


def tarball_path():
    key = hashlib.sha256("\n".join(apt_lines()).encode()).hexdigest()[:12]
    return cache_folder() / f"{RELEASE}-minbase-{key}.tar.gz"


def fresh(path):
    return path.is_file() and time.time() - path.stat().st_mtime < MAX_AGE


def make(path):
    with tempfile.TemporaryDirectory(prefix=f"testbed-{RELEASE}-", dir=path.parent) as scratch:
        root = Path(scratch) / "root"
        result = subprocess.run(["debootstrap", "--variant=minbase", RELEASE, str(root), mirror()],
                                capture_output=True, text=True)
        if result.returncode != 0:
            sys.stderr.write(result.stdout[-4000:] + result.stderr[-4000:])
            raise RuntimeError(f"debootstrap of {RELEASE} from {mirror()} failed")
        (root / "etc/apt/sources.list").write_text("\n".join(apt_lines()) + "\n")
        for package_list in (root / "var/lib/apt/lists").glob("*_*"):
            package_list.unlink()
        partial = Path(scratch) / "base.tar.gz"
        subprocess.run(["tar", "-C", str(root), "--numeric-owner", "-czf", str(partial), "."], check=True)
        os.replace(partial, path)


def ensure():
    path = tarball_path()
    path.parent.mkdir(parents=True, exist_ok=True)
    with open(path.parent / f"{RELEASE}.lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if not fresh(path):
            started = time.monotonic()
            make(path)
            print(f"made {path} with debootstrap in {time.monotonic() - started:.0f} s", file=sys.stderr)
            for old in path.parent.glob(f"{RELEASE}-minbase-*.tar.gz"):
                if old != path:
                    old.unlink()
    return path


if __name__ == "__main__":
    print(ensure())
