"""The package's own tests (debian/tests) against the built .deb, in a
throw-away testbed unpacked from the base system of this machine's release,
with the tests' dependencies installed there from the release's archive."""

import os
import subprocess
import sys
import tempfile
from pathlib import Path

import testbed
from debbuild import artefacts

DEB_DIR = Path(sys.argv[1])
ROOT_UNSHARE = Path(__file__).resolve().parent / "asroot"


def main():
    made = artefacts(DEB_DIR)
    with tempfile.TemporaryDirectory(prefix="kelvaro-autopkgtest-") as scratch:
        env = dict(os.environ, PATH=f"{ROOT_UNSHARE}:{os.environ['PATH']}")
        # The base system has no package lists: -U fetches them and brings
        # the testbed up to date with the archive.
        argv = ["autopkgtest", "--apt-upgrade", "--output-dir", str(Path(scratch) / "out"),
                str(made["dsc"]), str(made["deb"]),
                "--", "unshare", "--release", testbed.RELEASE, "--tarball", str(testbed.tarball_path()),
                "--prefix", str(Path(scratch) / "testbed-")]
        result = subprocess.run(argv, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                timeout=1200)
        lines = result.stdout.splitlines()
        # autopkgtest's own steps, then what came after the tests'
        # dependencies were installed: the tests' output and the summary.
        installed = max((i for i, line in enumerate(lines) if line.startswith("Removing autopkgtest-satdep")),
                        default=0)
        print(*[line for line in lines[:installed] if line.startswith("autopkgtest [")], sep="\n")
        print(*lines[installed:], sep="\n")
        if result.returncode != 0:
            print(*lines[:installed][-200:], sep="\n")
            print(f"autopkgtest ended with exit code {result.returncode}")
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
