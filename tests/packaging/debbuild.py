"""The Debian package made the way Debian makes it: dpkg-buildpackage on a
fresh copy of the sources as they are being edited, in a folder of its own,
which then holds the .dsc, the source tarball, the .deb files, the
.buildinfo and the .changes.

Run as a program (SOURCE FOLDER PROCESSORS) it builds with the tests of
the package's own build, on that many processors, as the other packaging
tests expect; the reproducibility test imports it."""

import os
import shutil
import subprocess
import sys
import time
from pathlib import Path

from sourcetree import checkout


def prepare(source, folder):
    """A fresh copy of source's tree in folder/kelvaro."""
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    checkout(source, folder / "kelvaro")


def package(folder, env=None, umask=-1):
    """dpkg-buildpackage in folder/kelvaro; returns its output and keeps it
    in folder/build.log. Fails with the end of that output if it fails."""
    tree = folder / "kelvaro"
    result = subprocess.run(["dpkg-buildpackage", "-us", "-uc"], cwd=tree, env=env, umask=umask,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    (folder / "build.log").write_text(result.stdout)
    assert result.returncode == 0, f"dpkg-buildpackage failed in {tree}:\n{result.stdout[-20000:]}"
    return result.stdout


def artefacts(folder):
    """The package's files in folder by kind: dsc, tar, deb (the program's
    package, not its debug symbols), debs (all), buildinfo, changes."""
    def one(pattern):
        found = sorted(folder.glob(pattern))
        assert len(found) == 1, f"{pattern} in {folder}: {found}"
        return found[0]
    return {"dsc": one("kelvaro_*.dsc"), "tar": one("kelvaro_*.tar.*"), "deb": one("kelvaro_*.deb"),
            "debs": sorted(folder.glob("*.deb")), "buildinfo": one("kelvaro_*.buildinfo"),
            "changes": one("kelvaro_*.changes")}


def main():
    source, folder, processors = Path(sys.argv[1]), Path(sys.argv[2]), int(sys.argv[3])
    env = dict(os.environ, DEB_BUILD_OPTIONS=f"parallel={processors}")
    env.pop("SOURCE_DATE_EPOCH", None)
    started = time.monotonic()
    prepare(source, folder)
    output = package(folder, env)
    # What the package's own tests said, and the end of the build.
    lines = output.splitlines()
    summary = [line for line in lines if "tests passed" in line or line.startswith(("dpkg-buildpackage:", "dpkg-deb:"))]
    print(*summary, sep="\n")
    print(f"dpkg-buildpackage -us -uc with the build's tests in {time.monotonic() - started:.0f} s; made:")
    made = artefacts(folder)
    for name in sorted({made["dsc"], made["tar"], *made["debs"], made["buildinfo"], made["changes"]}):
        print(f"  {name.name}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
