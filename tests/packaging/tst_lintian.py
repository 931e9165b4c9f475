"""Debian's package checker finds no error and no warning in the .deb.
Informational and pedantic notes are printed but do not fail the test."""

import subprocess
import sys
from pathlib import Path

DEB_DIR = Path(sys.argv[1])


def main():
    debs = sorted(DEB_DIR.glob("*.deb"))
    if len(debs) != 1:
        print(f"expected one .deb in {DEB_DIR}, found {debs}")
        return 1
    result = subprocess.run(
        ["lintian", "--fail-on", "none", "--display-info", "--pedantic", "--no-tag-display-limit", str(debs[0])],
        capture_output=True, text=True, timeout=240)
    print(result.stdout, end="")
    if result.returncode != 0:
        print(result.stderr, end="")
        print(f"lintian ended with exit code {result.returncode}")
        return 1
    faults = [line for line in result.stdout.splitlines() if line.startswith(("E: ", "W: "))]
    if faults:
        print(f"{len(faults)} error(s) or warning(s):", *faults, sep="\n")
        return 1
    print(f"lintian: no error or warning in {debs[0].name}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
