"""Counts instructions with callgrind: per position update, per first show
of the info page beside one decode of its picture alone, and per whole
start-up beside the empty window's. Instruction counts do not vary with the
machine's load, so they compare changes where timings cannot.

Usage: instructions.py BUILD_DIR"""

import os
import re
import subprocess
import sys
import tempfile

# figure, benchmark filter, calling function, unit of work
UNITS = [
    ("position update", "^position-update$", "positionUpdate(benchmark::State&)", "moveTo(QScrollBar*, int)"),
    ("first info show", "^info-first-show", "infoFirstShow(benchmark::State&)", "showPage(QAbstractButton*, QWidget*)"),
    ("jpeg decode alone", "^jpeg-decode-alone$", "jpegDecode(benchmark::State&, bool)", "decodeAlone(QByteArray const&, QImage)"),
]
CALLEE = re.compile(r"^\s*(?P<cost>[\d,]+) .* \((?P<calls>\d+)x\)")


def callgrind(command, env, out):
    subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", *command],
                   env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def per_call(out, caller, callee):
    """Inclusive instructions per call of callee from caller."""
    tree = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--tree=calling", "--threshold=100", out],
                          check=True, capture_output=True, text=True).stdout
    cost = calls = 0
    in_caller = False
    for line in tree.splitlines():
        if " *  " in line:
            in_caller = caller in line
        elif in_caller and callee in line:
            match = CALLEE.match(line)
            if match:
                cost += int(match.group("cost").replace(",", ""))
                calls += int(match.group("calls"))
    if not calls:
        sys.exit(f"no calls of {callee} from {caller} in {out}")
    return cost / calls


def total(out):
    with open(out) as f:
        for line in f:
            if line.startswith("summary:"):
                return int(line.split()[1])
    sys.exit(f"no summary in {out}")


def main(build):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    bench = os.path.join(build, "bench")
    figures = {}
    with tempfile.TemporaryDirectory() as work:
        env.setdefault("XDG_RUNTIME_DIR", work)
        for name, pattern, caller, callee in UNITS:
            out = os.path.join(work, name.replace(" ", "-"))
            callgrind([os.path.join(bench, "kelvaro-bench"), f"--benchmark_filter={pattern}",
                       "--benchmark_min_time=0.01"], env, out)
            figures[name] = per_call(out, caller, callee)
        for probe in ("kelvaro", "empty"):
            out = os.path.join(work, "start-" + probe)
            callgrind([os.path.join(bench, "startprobe-" + probe)], env, out)
            figures["start " + probe] = total(out)
    for name, value in figures.items():
        print(f"{name:24} {value / 1e6:10.3f} M instructions")
    print(f"first info show / decode alone: {figures['first info show'] / figures['jpeg decode alone']:.2f}")
    print(f"start / empty window:           {figures['start kelvaro'] / figures['start empty']:.2f}")


if __name__ == "__main__":
    main(sys.argv[1])
