"""Two builds of kelvaro.exe from one commit, each in fresh folders of its
own at different times, have the same bytes; the PE header carries no time
stamp, and neither the source nor the build folder is named anywhere in the
file. What is built is the last commit with the working tree's uncommitted
changes on top, as in the .deb's reproducibility test."""

import os
import struct
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

SOURCE = Path(sys.argv.pop(1))
CMAKE = sys.argv.pop(1)
CONFIGURE_OPTIONS = sys.argv[1:]
del sys.argv[1:]


def run(argv):
    result = subprocess.run([str(a) for a in argv], capture_output=True, text=True)
    assert result.returncode == 0, f"{' '.join(map(str, argv))}:\n{result.stdout}{result.stderr}"
    return result.stdout


def checkout(folder):
    """A clone of the source's last commit with the working tree's changes
    copied over it."""
    head = run(["git", "-C", SOURCE, "rev-parse", "HEAD"]).strip()
    run(["git", "clone", "--quiet", "--shared", "--no-checkout", SOURCE, folder])
    run(["git", "-C", folder, "checkout", "--quiet", "--detach", head])
    names = run(["git", "-C", SOURCE, "ls-files", "-z", "--cached", "--others", "--exclude-standard"])
    for name in filter(None, names.split("\0")):
        source, target = SOURCE / name, folder / name
        if source.is_file():
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_bytes(source.read_bytes())
            target.chmod(source.stat().st_mode)
        elif target.exists():
            target.unlink()


def build(base):
    source, build = base / "src", base / "build"
    checkout(source)
    run([CMAKE, "-S", source, "-B", build, "-DBUILD_TESTING=OFF", *CONFIGURE_OPTIONS])
    run([CMAKE, "--build", build, "--target", "kelvaro", "-j", os.cpu_count() or 1])
    return source, build, (build / "kelvaro.exe").read_bytes()


def pe_time_stamp(exe):
    """TimeDateStamp of the COFF file header."""
    header = struct.unpack_from("<I", exe, 0x3C)[0]
    assert exe[header:header + 4] == b"PE\0\0", "not a PE file"
    return struct.unpack_from("<I", exe, header + 8)[0]


class ReproducibleExe(unittest.TestCase):
    def test_two_builds_give_the_same_bytes(self):
        with tempfile.TemporaryDirectory(prefix="exe-a-") as a, tempfile.TemporaryDirectory(prefix="exe-b-") as b:
            first_source, first_build, first = build(Path(a))
            time.sleep(2)
            second_source, second_build, second = build(Path(b))

            self.assertEqual(pe_time_stamp(first), 0, "the PE header carries a time stamp")
            for folder in (first_source, first_build, SOURCE):
                self.assertNotIn(str(folder).encode(), first, f"kelvaro.exe names the folder {folder}")
            self.assertEqual(len(first), len(second), "the two builds differ in length")
            differing = next((i for i, (x, y) in enumerate(zip(first, second)) if x != y), None)
            self.assertIsNone(differing, f"the two builds differ from byte {differing} on")


if __name__ == "__main__":
    unittest.main(verbosity=2)
