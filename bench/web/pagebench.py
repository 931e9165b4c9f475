"""The page's figures: the bytes a first visit transfers until its offline
copy is complete, each file as the server asked for it packed with gzip as
a web server sends it (goal: at most 4 MB), and as a server sends the
packed copies kept beside the files, with brotli (goal: at most 2.4 MB) or
gzip alone (goal: at most 3.1 MB); the program's memory after the start;
and the time from the start of the page's loading to its first painted
frame in Chromium, as the median of several loads each with a fresh
profile, against an empty window made and loaded the same way (goal: at
most 1.3 times as long), also over a slow network on a slow processor.
Then page-step: how long a step takes from a key press, or from a press on
the overview, to its painted frame, by the browser's own Event Timing
(in steps of 8 ms) and by a finer clock of the benchmark's own, against a
bare page that does no more than a step must (barepage/), at normal speed
and on a processor throttled four times (goal, throttled: at most 1.2
times as long)."""

import gzip
import statistics
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "web"))

from pages import FORM, SUB_PATH, Chromium, Server, wait_offline_copy, wait_until  # noqa: E402

BYTES_LIMIT = 4_000_000
BROTLI_LIMIT = 2_400_000
GZIP_LIMIT = 3_100_000
BROTLI_QUALITY = 11
TIME_LIMIT = 1.3
STEP_LIMIT = 1.2
LOADS = 5
STEPS = 40
BARE_PAGE = Path(__file__).resolve().parent / "barepage"
# A school's Wi-Fi shared by a class, and a cheap Chromebook or an old iPad.
SLOW_NETWORK = {"offline": False, "latency": 20, "downloadThroughput": 20e6 / 8, "uploadThroughput": 20e6 / 8}
THROTTLE = 4
# A row and a column of the overview in Chromium's page.
OVERVIEW_ROW = FORM[1] + 8 + 18 + 100
OVERVIEW_COLUMN = FORM[0] + 8 + 19
# Event Timing reports only events that took 16 ms or longer.
SHORTEST_REPORTED = 16
OBSERVE = ("window.timings = []; new PerformanceObserver(function (list) {"
           " for (const entry of list.getEntries()) timings.push([entry.name, entry.duration]); })"
           ".observe({type: 'event', durationThreshold: 16}); true")
# The finer clock of a step, hooked into the page by the benchmark alone:
# each key or press (seen first, in the capture phase) starts a step; each
# callback that makes drawing calls after it (WebGL as Qt 6.4 draws, or a
# 2D canvas as later Qts do) is one of the step's paints, on the screen in
# the frame after it, when the next animation frame begins. All in
# performance.now()'s clock, the one of the event's timeStamp.
STEP_CLOCK = """(() => {
    window.stepClock = [];
    let step = null;
    let paint = null;
    function started(event) {
        step = {input: event.timeStamp, paints: []};
        stepClock.push(step);
    }
    addEventListener("keydown", started, true);
    addEventListener("pointerdown", started, true);
    function drawing() {
        if (!step || paint) return;
        paint = {drawn: performance.now(), painted: 0, shown: 0};
        step.paints.push(paint);
        const marked = paint;
        queueMicrotask(function () { marked.painted = performance.now(); paint = null; });
        requestAnimationFrame(function () { marked.shown = performance.now(); });
    }
    const drawingCalls = [[window.WebGLRenderingContext, ["drawArrays", "drawElements"]],
                          [window.WebGL2RenderingContext, ["drawArrays", "drawElements"]],
                          [window.CanvasRenderingContext2D, ["putImageData", "drawImage"]]];
    for (const [kind, names] of drawingCalls) {
        if (!kind) continue;
        for (const name of names) {
            const call = kind.prototype[name];
            kind.prototype[name] = function () { drawing(); return call.apply(this, arguments); };
        }
    }
    return true;
})()"""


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


def packed_size(file, suffix):
    """The bytes a server that keeps packed copies beside the files sends
    for file: its copy with suffix (.br, .gz) where there is one, else the
    file packed here at the highest level."""
    beside = file.with_name(file.name + suffix)
    if beside.is_file():
        return beside.stat().st_size
    if suffix == ".gz":
        return len(gzip.compress(file.read_bytes(), 9))
    return len(subprocess.run(["brotli", "-c", f"--quality={BROTLI_QUALITY}", str(file)],
                              check=True, stdout=subprocess.PIPE).stdout)


def packed_visit(files, suffix):
    """The bytes of a first visit with packed copies, each file packed
    once however often it is asked for."""
    sizes = {file: packed_size(file, suffix) for file in set(files)}
    return sum(sizes[file] for file in files)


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


# Event Timing's duration; from the input to the end of the step's first
# paint, to the frame after it, and to the frame after the step's last
# paint (the step shown whole).
FIGURES = ("event timing", "to its paint", "to its frame", "to last frame")


def step_durations(folder, act, event, throttle):
    """Of STEPS steps, each made by act: Event Timing's durations of the
    events named event (one that it does not report took less than 16 ms
    and counts as 16), and the finer clock's times from the input to the
    end of its paint and to the frame after it."""
    with Server(folder) as server, Chromium() as browser:
        browser.open(server.url)
        browser.wait_running()
        browser.pump(1)
        browser.page("Emulation.setCPUThrottlingRate", rate=throttle)
        browser.evaluate(OBSERVE)
        browser.evaluate(STEP_CLOCK)
        for step in range(STEPS):
            act(browser, step)
            browser.pump(0.15 * throttle)
        browser.pump(1)
        reported = [duration for name, duration in browser.evaluate("timings") if name == event]
        clock = [step for step in browser.evaluate("stepClock") if step["paints"] and step["paints"][-1]["shown"]]
        if len(clock) < STEPS // 2:
            raise AssertionError(f"{folder}: only {len(clock)} of {STEPS} steps were painted")
        return {"event timing": reported + [SHORTEST_REPORTED] * max(0, STEPS - len(reported)),
                "to its paint": [step["paints"][0]["painted"] - step["input"] for step in clock],
                "to its frame": [step["paints"][0]["shown"] - step["input"] for step in clock],
                "to last frame": [step["paints"][-1]["shown"] - step["input"] for step in clock],
                "paints": [len(step["paints"]) for step in clock]}


def page_step(page):
    """Each step's medians against the bare page's, printed; the ratios by
    the finer clock's time to the frame and by Event Timing."""
    ratios = {}
    for throttle in (1, THROTTLE):
        for what, act, event in (("key", press_right, "keydown"), ("overview", press_overview, "pointerdown")):
            runs = {name: step_durations(folder, act, event, throttle)
                    for name, folder in (("page", page), ("bare page", BARE_PAGE))}
            for figure in FIGURES:
                medians = {name: statistics.median(run[figure]) for name, run in runs.items()}
                ratio = medians["page"] / medians["bare page"]
                ratios[what, throttle, figure] = ratio
                print(f"page-step, {what:8} x{throttle}, {figure:12} {medians['page']:6.1f} ms, bare page"
                      f" {medians['bare page']:5.1f} ms ({ratio:.2f} x; median of {len(runs['page'][figure])} steps)")
            print(f"page-step, {what:8} x{throttle}, paints a step, median: page"
                  f" {statistics.median(runs['page']['paints']):.0f}, bare page {statistics.median(runs['bare page']['paints']):.0f}")
    return ratios


def main(page, empty):
    page, empty = Path(page), Path(empty)
    files, memory = first_visit(page)
    size = sum(len(gzip.compress(file.read_bytes(), 9)) for file in files)
    print(f"page bytes, gzipped {size:12d} ({size / 1e6:.2f} MB in {len(files)} requests; uncompressed "
          f"{sum(file.stat().st_size for file in files) / 1e6:.2f} MB)")
    packed = {suffix: packed_visit(files, suffix) for suffix in (".br", ".gz")}
    print(f"page bytes, brotli  {packed['.br']:12d} ({packed['.br'] / 1e6:.2f} MB: each file's .br beside it,"
          f" or packed at quality {BROTLI_QUALITY})")
    print(f"page bytes, .gz     {packed['.gz']:12d} ({packed['.gz'] / 1e6:.2f} MB: each file's .gz beside it,"
          f" or gzipped at level 9)")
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
    print(f"goal page-bytes, brotli: {packed['.br'] / 1e6:.2f} MB"
          f" ({'met' if packed['.br'] <= BROTLI_LIMIT else 'not met'})")
    print(f"goal page-bytes, gzip alone: {packed['.gz'] / 1e6:.2f} MB"
          f" ({'met' if packed['.gz'] <= GZIP_LIMIT else 'not met'})")
    print(f"goal page-first-frame: {ratio:.2f} ({'met' if ratio <= TIME_LIMIT else 'not met'})")
    print(f"goal page-first-frame, slow: {slow_ratio:.2f} ({'met' if slow_ratio <= TIME_LIMIT else 'not met'})")
    for what in ("key", "overview"):
        for figure in ("to last frame", "event timing"):
            step = ratios[what, THROTTLE, figure]
            print(f"goal page-step, {what}, throttled, {figure}: {step:.2f}"
                  f" ({'met' if step <= STEP_LIMIT else 'not met'})")


if __name__ == "__main__":
    main(*sys.argv[1:])
