"""Two builds of kelvaro.exe from one commit, each in fresh folders of its
own at different times, have the same bytes; the PE header carries no time
stamp, and neither the source nor the build folder is named anywhere in the
file. What is built is the last commit with the working tree's uncommitted
changes on top, as in the .deb's reproducibility test."""

import os
import struct
import sys
import tempfile
import time
import unittest
from pathlib import Path

from sourcetree import checkout, run

SOURCE = Path(sys.argv.pop(1))
CMAKE = sys.argv.pop(1)
CONFIGURE_OPTIONS = sys.argv[1:]
del sys.argv[1:]


def build(base):
    source, build = base / "src", base / "build"
    checkout(SOURCE, source)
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
