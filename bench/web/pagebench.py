"""The page's two figures: the bytes a first visit transfers, packed with
gzip as a web server sends them (goal: at most 4 MB), and the time from the
start of the page's loading to its first painted frame in Chromium, as the
median of several loads each with a fresh profile, against an empty window
made and loaded the same way (goal: at most 1.3 times as long)."""

import gzip
import re
import statistics
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "web"))

from pages import Chromium, Server, wait_until  # noqa: E402

BYTES_LIMIT = 4_000_000
TIME_LIMIT = 1.3
LOADS = 5


def first_visit_files(folder):
    """The files the offline copy keeps, which a first visit loads, and the
    offline copy's script."""
    worker = (folder / "sw.js").read_text()
    listed = re.search(r"const files = \[(.*)\];", worker).group(1)
    names = [name.strip().strip('"') for name in listed.split(",")]
    return ["index.html" if name == "./" else name for name in dict.fromkeys(names)] + ["sw.js"]


def packed_size(folder):
    return sum(len(gzip.compress((folder / name).read_bytes(), 9)) for name in set(first_visit_files(folder)))


def first_frame_ms(folder):
    with Server(folder) as server, Chromium() as browser:
        browser.open(server.url)
        return wait_until(lambda: browser.evaluate("window.kelvaroFirstFrame || 0"), "the first frame", 120)


def main(page, empty):
    page, empty = Path(page), Path(empty)
    size = packed_size(page)
    print(f"page bytes, gzipped {size:12d} ({size / 1e6:.2f} MB; uncompressed "
          f"{sum((page / n).stat().st_size for n in set(first_visit_files(page))) / 1e6:.2f} MB)")
    times = {}
    for name, folder in (("page", page), ("empty page", empty)):
        runs = [first_frame_ms(folder) for _ in range(LOADS)]
        times[name] = statistics.median(runs)
        print(f"first frame, {name:10} {times[name]:9.0f} ms (median of {LOADS}: "
              f"{', '.join(f'{run:.0f}' for run in runs)})")
    ratio = times["page"] / times["empty page"]
    print(f"goal page-bytes: {size / 1e6:.2f} MB ({'met' if size <= BYTES_LIMIT else 'not met'})")
    print(f"goal page-first-frame: {ratio:.2f} ({'met' if ratio <= TIME_LIMIT else 'not met'})")


if __name__ == "__main__":
    main(*sys.argv[1:])
