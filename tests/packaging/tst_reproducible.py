"""Two .deb files of one commit, each configured, built and packed in fresh
folders of their own at different times with nothing set in the environment,
have the same bytes, and every time stamp in them is the commit's time. The
second build also runs with another umask and time zone; cpack itself runs
with umask 022 both times, as dpkg-buildpackage does, because it gives the
.deb's three outer members the modes its umask allows. What is built is the
last commit with the working tree's uncommitted changes on top, so the test
checks the sources as they are being edited."""

import hashlib
import io
import os
import sys
import tarfile
import tempfile
import time
import unittest
from pathlib import Path

from sourcetree import checkout, run

SOURCE = Path(sys.argv.pop(1))
CMAKE = sys.argv.pop(1)
CPACK = sys.argv.pop(1)

# Only what the package needs is built.
CONFIGURE_OPTIONS = ("-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DBUILD_TESTING=OFF", "-DKELVARO_BENCHMARKS=OFF")
CALLER_TIME = 1700000000


def build_package(base, env, umask=0o022):
    source, build = base / "src", base / "build"
    checkout(SOURCE, source)
    run([CMAKE, "-S", source, "-B", build, *CONFIGURE_OPTIONS], env=env, umask=umask)
    run([CMAKE, "--build", build, "-j", os.cpu_count() or 1], env=env, umask=umask)
    return pack(build, base / "package", env)


def pack(build, out, env, umask=0o022):
    run([CPACK, "-G", "DEB", "-B", out], env=env, umask=umask, cwd=build)
    debs = list(out.glob("*.deb"))
    assert len(debs) == 1, debs
    return debs[0]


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
                       tempfile.TemporaryDirectory(prefix="kelvaro-second-build-")]
        env = {k: v for k, v in os.environ.items() if k != "SOURCE_DATE_EPOCH"}
        started = time.monotonic()
        cls.first = build_package(Path(cls.scratch[0].name), env)
        second_base = Path(cls.scratch[1].name) / "elsewhere"
        cls.second = build_package(second_base, dict(env, TZ="Pacific/Kiritimati"), umask=0o002)
        print(f"two builds and packages in {time.monotonic() - started:.0f} s", file=sys.stderr)
        cls.commit_time = int(run(["git", "-C", SOURCE, "log", "-1", "--format=%ct"]))
        cls.with_caller_time = pack(second_base / "build", second_base / "caller-time",
                                    dict(env, SOURCE_DATE_EPOCH=str(CALLER_TIME)), umask=0o002)

    @classmethod
    def tearDownClass(cls):
        for scratch in cls.scratch:
            scratch.cleanup()

    def test_packages_have_the_same_bytes(self):
        self.assertEqual(self.first.name, self.second.name)
        same = self.first.read_bytes() == self.second.read_bytes()
        self.assertTrue(same, "\n".join(["the two packages differ:", *differences(self.first, self.second)]))

    def test_every_time_stamp_is_the_commit_time(self):
        self.assertEqual(time_stamps(self.first), {self.commit_time})

    def test_a_time_set_by_the_caller_wins(self):
        self.assertEqual(time_stamps(self.with_caller_time), {CALLER_TIME})

    def test_modes_do_not_follow_the_umask(self):
        wanted = {("folder", "0o755"), ("program", "0o755"), ("file", "0o644")}
        self.assertEqual(data_modes(self.first), wanted)
        self.assertEqual(data_modes(self.with_caller_time), wanted)


if __name__ == "__main__":
    unittest.main(verbosity=2)
