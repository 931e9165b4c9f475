"""kelvaro.exe as this build made it and a second build of it, made now in
fresh folders elsewhere, have the same bytes; the PE header carries no time
stamp, and no source or build folder is named anywhere in the file. The
second build is of the last commit with the working tree's uncommitted
changes on top, which is what this build was made from."""

import os
import struct
import sys
import tempfile
import unittest
from pathlib import Path

from sourcetree import checkout, run

SOURCE = Path(sys.argv.pop(1))
BUILT = Path(sys.argv.pop(1))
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
    def test_a_second_build_gives_the_same_bytes(self):
        built = BUILT.read_bytes()
        with tempfile.TemporaryDirectory(prefix="exe-") as base:
            source, build_folder, second = build(Path(base))

            self.assertEqual(pe_time_stamp(built), 0, "the PE header carries a time stamp")
            for folder in (source, build_folder, SOURCE, BUILT.parent):
                self.assertNotIn(str(folder).encode(), built, f"kelvaro.exe names the folder {folder}")
                self.assertNotIn(str(folder).encode(), second, f"kelvaro.exe names the folder {folder}")
            self.assertEqual(len(built), len(second), "the two builds differ in length")
            differing = next((i for i, (x, y) in enumerate(zip(built, second)) if x != y), None)
            self.assertIsNone(differing, f"the two builds differ from byte {differing} on")

if __name__ == "__main__":
    unittest.main(verbosity=2)
