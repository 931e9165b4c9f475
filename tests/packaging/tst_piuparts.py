"""The .deb installs into a minimal system of this machine's release, with
its dependencies from the release's archive, and purges again leaving
nothing behind: piuparts' install and purge test, in a throw-away copy of
the testbed's base system."""

import subprocess
import sys
from pathlib import Path

import testbed
from debbuild import artefacts

DEB_DIR = Path(sys.argv[1])


def main():
    deb = artefacts(DEB_DIR)["deb"]
    # The package is in no archive yet, so there is nothing to upgrade from.
    result = subprocess.run(["piuparts", "--basetgz", str(testbed.tarball_path()), "--keep-sources-list",
                             "--no-upgrade-test", str(deb)],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=1200)
    lines = result.stdout.splitlines()
    # The full log is long; what it found and how it ended is printed.
    wanted = ("ERROR:", "FAIL:", "PASS:", "WARNING:", "piuparts version", "Installation of", "Guessed:")
    print(*[line for line in lines if any(w in line for w in wanted)], sep="\n")
    if result.returncode != 0:
        print(*lines[-200:], sep="\n")
        print(f"piuparts ended with exit code {result.returncode}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
