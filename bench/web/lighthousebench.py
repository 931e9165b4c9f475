"""Lighthouse's figures of the page and, measured the same way beside it,
of the empty Qt page: the four categories' scores and the timings (first
and largest contentful paint, total blocking time, speed index, layout
shift) for the mobile profile (slow 4G, processor four times slower) and
the desktop one, each the median of a few runs. Both pages are served by
Debian's Apache 2.4 as a school's server would serve them: under a
sub-path, with the folder's own .htaccess and the modules Debian enables,
and mod_headers and mod_rewrite. Goal: the page's mobile performance at least the empty
page's. Arguments: the page's folder, the empty page's folder and the
folder that Lighthouse is installed in (npm ci of bench/web/lighthouse)."""

import json
import os
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "web"))

from webservers import Apache  # noqa: E402

PLACES = {"page": "/physik/kelvaro/", "empty page": "/physik/leer/"}
CHROME_FLAGS = ["--headless=new", "--disable-gpu", "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--no-first-run", "--no-default-browser-check",
                # WebGL drawn in software, as the page's tests draw it.
                "--enable-unsafe-swiftshader", "--use-angle=swiftshader"]
if os.getuid() == 0:
    CHROME_FLAGS.append("--no-sandbox")
PROFILES = {"mobile": [], "desktop": ["--preset=desktop"]}
CATEGORIES = ("performance", "accessibility", "best-practices", "seo")
# Each timing's audit, and how it is printed from Lighthouse's value.
TIMINGS = (("FCP", "first-contentful-paint", "{:.2f} s", 1000), ("LCP", "largest-contentful-paint", "{:.2f} s", 1000),
           ("TBT", "total-blocking-time", "{:.0f} ms", 1), ("SI", "speed-index", "{:.2f} s", 1000),
           ("CLS", "cumulative-layout-shift", "{:.3f}", 1))
RUNS = 3


def lighthouse(tool, url, profile):
    """One run's report."""
    with tempfile.TemporaryDirectory(prefix="lighthouse-") as work:
        report = Path(work) / "report.json"
        subprocess.run(["node", str(Path(tool) / "node_modules" / "lighthouse" / "cli" / "index.js"), url,
                        "--output=json", f"--output-path={report}", "--quiet",
                        f"--chrome-flags={' '.join(CHROME_FLAGS)}", *PROFILES[profile]],
                       check=True, env=dict(os.environ, CHROME_PATH="/usr/bin/chromium", TMPDIR=work))
        return json.loads(report.read_text())


def figures(report):
    if report.get("runtimeError"):
        raise AssertionError(f"Lighthouse: {report['runtimeError']}")
    scores = {name: report["categories"][name]["score"] * 100 for name in CATEGORIES}
    timings = {short: report["audits"][audit]["numericValue"] for short, audit, _, _ in TIMINGS}
    return scores, timings


def main(page, empty, tool):
    results = {}
    with Apache({PLACES["page"]: page, PLACES["empty page"]: empty}) as apache:
        for profile in PROFILES:
            for name, place in PLACES.items():
                runs = [figures(lighthouse(tool, apache.origin + place, profile)) for _ in range(RUNS)]
                scores = {category: statistics.median(run[0][category] for run in runs) for category in CATEGORIES}
                timings = {short: statistics.median(run[1][short] for run in runs) for short, _, _, _ in TIMINGS}
                results[profile, name] = scores
                print(f"lighthouse, {profile:7} {name:10} "
                      + " ".join(f"{category} {scores[category]:3.0f}" for category in CATEGORIES) + "; "
                      + ", ".join(f"{short} " + shown.format(timings[short] / scale) for short, _, shown, scale in TIMINGS)
                      + f" (median of {RUNS}; performance "
                      + ", ".join(f"{run[0]['performance']:.0f}" for run in runs) + ")")
    page_score, empty_score = (results["mobile", name]["performance"] for name in PLACES)
    print(f"goal lighthouse-mobile-performance: {page_score:.0f} against the empty page's {empty_score:.0f}"
          f" ({'met' if page_score >= empty_score else 'not met'})")


if __name__ == "__main__":
    main(*sys.argv[1:])
