"""Reads Google Benchmark's JSON output and prints each figure's median,
the ratios to their floors, and one line per goal."""

import json
import sys

GOALS = [
    # name, measured, floor, limit: the ratio measured / floor must stay at or below limit
    ("position-update", "position-update", "repaint-floor", 0.5),
    ("start-time", "start-time/kelvaro", "start-time/empty-window", 1.2),
    ("info-first-show", "info-first-show", "jpeg-decode-alone", 1.3),
]
EXTRA_MEMORY_LIMIT_MIB = 16.0


def medians(report):
    result = {}
    for entry in report["benchmarks"]:
        if entry.get("aggregate_name") != "median":
            continue
        name = entry["run_name"].split("/iterations:")[0].replace("/manual_time", "")
        result[name] = entry
    return result


def seconds(entry):
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[entry["time_unit"]]
    return entry["real_time"] * scale


def main(path):
    with open(path) as f:
        report = json.load(f)
    context = report["context"]
    print(f"machine: {context.get('num_cpus')} cores at {context.get('mhz_per_cpu')} MHz")
    figures = medians(report)
    for name, entry in sorted(figures.items()):
        extra = "".join(f"  {k}={entry[k]:.1f}" for k in ("peak_rss_MiB", "decodes") if k in entry)
        print(f"{name:32} {seconds(entry) * 1e3:10.3f} ms (median){extra}")
    lines = []
    for goal, measured, floor, limit in GOALS:
        if measured not in figures or floor not in figures:
            lines.append(f"goal {goal}: missing figures (not met)")
            continue
        ratio = seconds(figures[measured]) / seconds(figures[floor])
        lines.append(f"goal {goal}: {ratio:.2f} ({'met' if ratio <= limit else 'not met'})")
    kelvaro = figures.get("start-time/kelvaro", {}).get("peak_rss_MiB")
    empty = figures.get("start-time/empty-window", {}).get("peak_rss_MiB")
    if kelvaro is None or empty is None:
        lines.append("goal start-memory: missing figures (not met)")
    else:
        extra = kelvaro - empty
        lines.append(f"goal start-memory: {extra:.1f} ({'met' if extra <= EXTRA_MEMORY_LIMIT_MIB else 'not met'})")
    print("\n".join(lines))


if __name__ == "__main__":
    main(sys.argv[1])
