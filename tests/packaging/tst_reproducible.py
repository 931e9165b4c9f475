"""Two dpkg-buildpackage builds of one commit, each in a fresh folder of its
own with nothing set in the environment, give .deb files and source
packages with the same bytes, and every time stamp in the .deb is the time
of the newest entry of debian/changelog. The second build runs in a deeper
folder, with another umask and in another time zone; its copy of the
sources is made as the first one's, since dpkg-source packs folders with the
modes they have. A third build takes the time the caller sets in
SOURCE_DATE_EPOCH. What is built is the last commit with the working tree's
uncommitted changes on top, so the test checks the sources as they are
being edited. The package's own tests are left out (nocheck): they run in
the build of the packaging-deb test."""

import hashlib
import io
import os
import subprocess
import sys
import tarfile
import tempfile
import time
import unittest
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

from debbuild import artefacts, package, prepare

SOURCE = Path(sys.argv.pop(1))
# The three builds run at the same time and share the processors given.
PROCESSORS_PER_BUILD = max(1, int(sys.argv.pop(1)) // 3)

CALLER_TIME = 1700000000


def build_options(env):
    return dict(env, DEB_BUILD_OPTIONS=f"nocheck parallel={PROCESSORS_PER_BUILD}")


def ar_members(path):
    """The members of an ar archive as (name, header fields, bytes)."""
    data = path.read_bytes()
    assert data.startswith(b"!<arch>\n"), path
    members, offset = [], 8
    while offset < len(data):
        header = data[offset:offset + 60]
        size = int(header[48:58])
        fields = {"mtime": int(header[16:28]), "uid": header[28:34].strip(), "gid": header[34:40].strip(),
                  "mode": header[40:48].strip(), "size": size}
        members.append((header[:16].decode().strip().rstrip("/"), fields, data[offset + 60:offset + 60 + size]))
        offset += 60 + size + size % 2
    return members


def tar_entries(data):
    """The entries of a tar member in their order, with everything the
    archive stores about each."""
    with tarfile.open(fileobj=io.BytesIO(data)) as archive:
        entries = []
        for info in archive.getmembers():
            content = archive.extractfile(info).read() if info.isfile() else b""
            entries.append((info.name, {"mode": oct(info.mode), "uid": info.uid, "gid": info.gid,
                                        "uname": info.uname, "gname": info.gname, "mtime": info.mtime,
                                        "type": info.type, "link": info.linkname,
                                        "sha256": hashlib.sha256(content).hexdigest()}))
        return entries


def differences(first, second):
    """Lines saying which members and entries of two .deb files differ."""
    lines = []
    members = {name: (fields, data) for name, fields, data in ar_members(first)}
    others = {name: (fields, data) for name, fields, data in ar_members(second)}
    if list(members) != list(others):
        lines.append(f"members {list(members)} against {list(others)}")
    for name in members.keys() & others.keys():
        (fields, data), (other_fields, other_data) = members[name], others[name]
        if fields != other_fields:
            lines.append(f"{name}: header {fields} against {other_fields}")
        if data != other_data:
            lines.extend(f"{name}: {line}" for line in entry_differences(name, data, other_data))
    return lines


def entry_differences(name, data, other_data):
    if ".tar" not in name:
        return ["contents differ"]
    entries, other_entries = tar_entries(data), tar_entries(other_data)
    order, other_order = [e for e, _ in entries], [e for e, _ in other_entries]
    lines = [] if order == other_order else [f"entry order {order} against {other_order}"]
    other_by_name = dict(other_entries)
    for entry, info in entries:
        other = other_by_name.get(entry)
        if other is not None and info != other:
            lines.append(f"{entry}: {({k: (v, other[k]) for k, v in info.items() if v != other[k]})}")
    return lines or ["same entries, but the compressed bytes differ"]


def data_modes(deb):
    """The modes of the files and folders the .deb installs, by kind."""
    _, _, data = ar_members(deb)[2]
    return {("folder" if info["type"] == tarfile.DIRTYPE else "program" if name.startswith("./usr/bin/") else "file",
             info["mode"]) for name, info in tar_entries(data)}


def time_stamps(deb):
    """Every time stamp in a .deb: of its members and of their entries."""
    stamps = set()
    for name, fields, data in ar_members(deb):
        stamps.add(fields["mtime"])
        if ".tar" in name:
            stamps |= {info["mtime"] for _, info in tar_entries(data)}
    return stamps


class Reproducible(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = [tempfile.TemporaryDirectory(prefix="kelvaro-first-"),
                       tempfile.TemporaryDirectory(prefix="kelvaro-second-build-"),
                       tempfile.TemporaryDirectory(prefix="kelvaro-caller-time-")]
        env = {k: v for k, v in os.environ.items() if k != "SOURCE_DATE_EPOCH"}
        folders = [Path(cls.scratch[0].name), Path(cls.scratch[1].name) / "elsewhere", Path(cls.scratch[2].name)]
        builds = [(folders[0], build_options(env), 0o022),
                  (folders[1], build_options(dict(env, TZ="Pacific/Kiritimati")), 0o002),
                  (folders[2], build_options(dict(env, SOURCE_DATE_EPOCH=str(CALLER_TIME))), 0o022)]
        started = time.monotonic()
        for folder, _, _ in builds:
            prepare(SOURCE, folder)
        with ThreadPoolExecutor(len(builds)) as pool:
            for done in [pool.submit(package, *arguments) for arguments in builds]:
                done.result()
        print(f"three builds at once in {time.monotonic() - started:.0f} s", file=sys.stderr)
        cls.first, cls.second, cls.with_caller_time = (artefacts(folder) for folder in folders)
        changelog = SOURCE / "debian" / "changelog"
        cls.changelog_time = int(subprocess.run(["dpkg-parsechangelog", "-l", str(changelog), "-S", "Timestamp"],
                                                capture_output=True, text=True, check=True).stdout)

    @classmethod
    def tearDownClass(cls):
        for scratch in cls.scratch:
            scratch.cleanup()

    def test_packages_have_the_same_bytes(self):
        self.assertEqual([deb.name for deb in self.first["debs"]], [deb.name for deb in self.second["debs"]])
        for first, second in zip(self.first["debs"], self.second["debs"]):
            with self.subTest(deb=first.name):
                same = first.read_bytes() == second.read_bytes()
                self.assertTrue(same, "\n".join(["the two packages differ:", *differences(first, second)]))

    def test_source_packages_have_the_same_bytes(self):
        for kind in ("tar", "dsc"):
            with self.subTest(kind=kind):
                self.assertEqual(self.first[kind].name, self.second[kind].name)
                self.assertEqual(self.first[kind].read_bytes(), self.second[kind].read_bytes())

    def test_every_time_stamp_is_the_changelog_time(self):
        self.assertEqual(time_stamps(self.first["deb"]), {self.changelog_time})

    def test_a_time_set_by_the_caller_wins(self):
        self.assertEqual(time_stamps(self.with_caller_time["deb"]), {CALLER_TIME})

    def test_modes_do_not_follow_the_umask(self):
        wanted = {("folder", "0o755"), ("program", "0o755"), ("file", "0o644")}
        self.assertEqual(data_modes(self.first["deb"]), wanted)
        self.assertEqual(data_modes(self.second["deb"]), wanted)


if __name__ == "__main__":
    unittest.main(verbosity=2)
