"""The page's figures: the bytes a first visit transfers until its offline
copy is complete, each file as the server asked for it packed with gzip as
a web server sends it (goal: at most 4 MB), the program's memory after the
start, and the time from the start of the page's loading to its first
painted frame in Chromium, as the median of several loads each with a fresh
profile, against an empty window made and loaded the same way (goal: at
most 1.3 times as long), also over a slow network on a slow processor.
Then page-step: how long a step takes from a key press, or from a press on
the overview, to its painted frame, by the browser's own Event Timing,
against a bare page that does no more than a step must (barepage/), at
normal speed and on a processor throttled four times (goal, throttled: at
most 1.2 times as long)."""

import gzip
import statistics
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "web"))
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests"))

import expected  # noqa: E402
from pages import SUB_PATH, Chromium, Server, wait_offline_copy, wait_until  # noqa: E402

BYTES_LIMIT = 4_000_000
TIME_LIMIT = 1.3
STEP_LIMIT = 1.2
LOADS = 5
STEPS = 40
BARE_PAGE = Path(__file__).resolve().parent / "barepage"
# A school's Wi-Fi shared by a class, and a cheap Chromebook or an old iPad.
SLOW_NETWORK = {"offline": False, "latency": 20, "downloadThroughput": 20e6 / 8, "uploadThroughput": 20e6 / 8}
THROTTLE = 4
# The form in the middle of Chromium's 1280 x 800 page, and a row of the
# overview in it.
FORM = (1280 // 2 - expected.FORM_SIZE[0] // 2, 800 // 2 - expected.FORM_SIZE[1] // 2)
OVERVIEW_ROW = FORM[1] + 8 + 18 + 100
OVERVIEW_COLUMN = FORM[0] + 8 + 19
# Event Timing reports only events that took 16 ms or longer.
SHORTEST_REPORTED = 16
OBSERVE = ("window.timings = []; new PerformanceObserver(function (list) {"
           " for (const entry of list.getEntries()) timings.push([entry.name, entry.duration]); })"
           ".observe({type: 'event', durationThreshold: 16}); true")


def first_visit(folder):
    """The files that a first visit asks the server for until the offline
    copy is complete, one for each request, and the program's memory
    then."""
    with Server(folder) as server, Chromium() as browser:
        browser.open(server.url)
        browser.wait_running()
        wait_offline_copy(browser, 120)
        browser.pump(1)
        memory = browser.evaluate("kelvaroMemory.buffer.byteLength")
        return [folder / (path[len(SUB_PATH):].split("?")[0] or "index.html") for path in server.requests], memory


def first_frame_ms(folder):
    with Server(folder) as server, Chromium() as browser:
        browser.open(server.url)
        return wait_until(lambda: browser.evaluate("window.kelvaroFirstFrame || 0"), "the first frame", 120)


def slow_first_frame(folder):
    """The time to the first frame over the slow network on the slow
    processor, and the time that the bytes fetched until then alone take
    at that speed."""
    with Server(folder, packed=True) as server, Chromium() as browser:
        browser.page("Network.emulateNetworkConditions", **SLOW_NETWORK)
        browser.page("Emulation.setCPUThrottlingRate", rate=THROTTLE)
        browser.open(server.url)
        frame = wait_until(lambda: browser.evaluate("window.kelvaroFirstFrame || 0"), "the first frame", 300)
        names = {path[len(SUB_PATH):].split("?")[0] or "index.html" for path in server.requests}
        size = sum(len(gzip.compress((folder / name).read_bytes(), 6)) for name in names if (folder / name).is_file())
        return frame, size / SLOW_NETWORK["downloadThroughput"] * 1000


def press_right(browser, step):
    browser.press("Right")


def press_overview(browser, step):
    browser.click(OVERVIEW_COLUMN + 200 + 10 * step, OVERVIEW_ROW)


def step_durations(folder, act, event, throttle):
    """Event Timing's durations of STEPS steps, each made by act, of the
    events named event; one that it does not report took less than 16 ms
    and counts as 16."""
    with Server(folder) as server, Chromium() as browser:
        browser.open(server.url)
        browser.wait_running()
        browser.pump(1)
        browser.page("Emulation.setCPUThrottlingRate", rate=throttle)
        browser.evaluate(OBSERVE)
        for step in range(STEPS):
            act(browser, step)
            browser.pump(0.15 * throttle)
        browser.pump(1)
        reported = [duration for name, duration in browser.evaluate("timings") if name == event]
        return reported + [SHORTEST_REPORTED] * max(0, STEPS - len(reported))


def page_step(page):
    ratios = {}
    for throttle in (1, THROTTLE):
        for what, act, event in (("key", press_right, "keydown"), ("overview", press_overview, "pointerdown")):
            medians = {name: statistics.median(step_durations(folder, act, event, throttle))
                       for name, folder in (("page", page), ("bare page", BARE_PAGE))}
            ratios[what, throttle] = medians["page"] / medians["bare page"]
            print(f"page-step, {what:8} x{throttle} {medians['page']:6.0f} ms, bare page {medians['bare page']:4.0f} ms"
                  f" ({ratios[what, throttle]:.2f} x; median of {STEPS} steps)")
    return ratios


def main(page, empty):
    page, empty = Path(page), Path(empty)
    files, memory = first_visit(page)
    size = sum(len(gzip.compress(file.read_bytes(), 9)) for file in files)
    print(f"page bytes, gzipped {size:12d} ({size / 1e6:.2f} MB in {len(files)} requests; uncompressed "
          f"{sum(file.stat().st_size for file in files) / 1e6:.2f} MB)")
    print(f"page memory         {memory:12d} ({memory / 2**20:.0f} MiB after the start)")
    times = {}
    for name, folder in (("page", page), ("empty page", empty)):
        runs = [first_frame_ms(folder) for _ in range(LOADS)]
        times[name] = statistics.median(runs)
        print(f"first frame, {name:10} {times[name]:9.0f} ms (median of {LOADS}: "
              f"{', '.join(f'{run:.0f}' for run in runs)})")
    slow = {}
    for name, folder in (("page", page), ("empty page", empty)):
        runs = [slow_first_frame(folder) for _ in range(LOADS)]
        slow[name] = statistics.median(frame for frame, _ in runs)
        print(f"first frame, {name:10} {slow[name]:9.0f} ms over 20 Mbit/s with 20 ms latency, processor x{THROTTLE}"
              f" (median of {LOADS}; the bytes alone take {runs[0][1]:.0f} ms)")
    ratios = page_step(page)
    ratio = times["page"] / times["empty page"]
    slow_ratio = slow["page"] / slow["empty page"]
    print(f"goal page-bytes: {size / 1e6:.2f} MB ({'met' if size <= BYTES_LIMIT else 'not met'})")
    print(f"goal page-first-frame: {ratio:.2f} ({'met' if ratio <= TIME_LIMIT else 'not met'})")
    print(f"goal page-first-frame, slow: {slow_ratio:.2f} ({'met' if slow_ratio <= TIME_LIMIT else 'not met'})")
    for what in ("key", "overview"):
        step = ratios[what, THROTTLE]
        print(f"goal page-step, {what}, throttled: {step:.2f} ({'met' if step <= STEP_LIMIT else 'not met'})")


if __name__ == "__main__":
    main(*sys.argv[1:])
