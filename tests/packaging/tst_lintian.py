"""Debian's package checker finds no error and no warning in the source
package and the .deb, checked together through the .changes file.
Informational and pedantic notes, and the tags that the package's own
overrides hide, are printed but do not fail the test."""

import subprocess
import sys
from pathlib import Path

from debbuild import artefacts

DEB_DIR = Path(sys.argv[1])


def main():
    changes = artefacts(DEB_DIR)["changes"]
    result = subprocess.run(
        ["lintian", "--fail-on", "none", "--display-info", "--pedantic", "--show-overrides", "--tag-display-limit", "0",
         str(changes)],
        capture_output=True, text=True, timeout=600)
    print(result.stdout, end="")
    if result.returncode != 0:
        print(result.stderr, end="")
        print(f"lintian ended with exit code {result.returncode}")
        return 1
    faults = [line for line in result.stdout.splitlines() if line.startswith(("E: ", "W: "))]
    if faults:
        print(f"{len(faults)} error(s) or warning(s):", *faults, sep="\n")
        return 1
    version = subprocess.run(["lintian", "--version"], capture_output=True, text=True).stdout.strip()
    print(f"{version}: no error or warning in {changes.name} (source and binary packages)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
