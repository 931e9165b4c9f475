"""Where a step's time goes in the page: Chromium's sampling profiler over
the steps of pagebench's page-step (keys, then presses on the overview) on
the processor throttled four times, counting only the samples from each
step's input to its last frame, printed as the functions that take the
most time of their own. "(program)" is the browser's own work outside
scripts (style, layout, painting): a trace of the same steps then shows
the phases of the page's main thread in them (time inclusive of the
phases inside). Arguments: the page's folder, and optionally how many
functions and phases to print."""

import statistics
import sys
from collections import Counter
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import pagebench  # noqa: E402
from pages import Chromium, Server, wait_until  # noqa: E402

# Microseconds between samples: fine enough for steps of a few ms.
SAMPLING_US = 100
TOP = 25


TRACED = "devtools.timeline,disabled-by-default-devtools.timeline,v8.execute"


def recorded(folder, act, start, stop):
    """What stop() gives after pagebench's STEPS steps made by act, started
    by start(browser); the steps' windows from input to last frame in the
    microseconds of the monotonic clock, and their times to the last
    frame."""
    with Server(folder) as server, Chromium() as browser:
        browser.open(server.url)
        browser.wait_running()
        browser.pump(1)
        # The load event in both clocks: the protocol's in seconds of the
        # monotonic clock that profiles and traces count in microseconds,
        # the page's in performance.now()'s milliseconds.
        loaded = next(event["params"]["timestamp"] for event in browser.events
                      if event.get("method") == "Page.loadEventFired")
        offset = loaded * 1000 - browser.evaluate("performance.getEntriesByType('navigation')[0].loadEventStart")
        browser.page("Emulation.setCPUThrottlingRate", rate=pagebench.THROTTLE)
        browser.evaluate(pagebench.STEP_CLOCK)
        start(browser)
        for step in range(pagebench.STEPS):
            act(browser, step)
            browser.pump(0.15 * pagebench.THROTTLE)
        result = stop(browser)
        clock = [step for step in browser.evaluate("stepClock") if step["paints"] and step["paints"][-1]["shown"]]
        windows = [((step["input"] + offset) * 1000, (step["paints"][-1]["shown"] + offset) * 1000) for step in clock]
        return result, windows, [step["paints"][-1]["shown"] - step["input"] for step in clock]


def profile(folder, act):
    def start(browser):
        browser.page("Profiler.enable")
        browser.page("Profiler.setSamplingInterval", interval=SAMPLING_US)
        browser.page("Profiler.start")
    return recorded(folder, act, start, lambda browser: browser.page("Profiler.stop")["profile"])


def trace(folder, act):
    def start(browser):
        browser.call("Tracing.start", traceConfig={"includedCategories": TRACED.split(",")},
                     transferMode="ReportEvents")

    def stop(browser):
        browser.pump()
        begin = len(browser.events)
        browser.call("Tracing.end")
        wait_until(lambda: browser.pump(0.2) or any(event.get("method") == "Tracing.tracingComplete"
                                                    for event in browser.events[begin:]), "the trace", 120)
        return [entry for event in browser.events[begin:] if event.get("method") == "Tracing.dataCollected"
                for entry in event["params"]["value"]]
    return recorded(folder, act, start, stop)


def phases(entries, windows):
    """Milliseconds of each kind of the main thread's complete events
    inside the windows."""
    names = {(entry["pid"], entry["tid"]) for entry in entries
             if entry.get("name") == "thread_name" and entry["args"].get("name") == "CrRendererMain"}
    times = Counter()
    for entry in entries:
        if entry.get("ph") != "X" or (entry["pid"], entry["tid"]) not in names or "dur" not in entry:
            continue
        if any(start <= entry["ts"] <= end for start, end in windows):
            times[entry["name"]] += entry["dur"] / 1000
    return times


def self_times(result, windows):
    """Milliseconds of each function's own time inside the windows, by name
    and place."""
    nodes = {node["id"]: node for node in result["nodes"]}
    times = Counter()
    deltas = result["timeDeltas"]
    now = result["startTime"]
    for index, sample in enumerate(result["samples"]):
        now += deltas[index]
        if not any(start <= now <= end for start, end in windows):
            continue
        # A sample's time is the gap to the next one.
        gap = deltas[index + 1] if index + 1 < len(deltas) else 0
        frame = nodes[sample]["callFrame"]
        name = frame["functionName"] or "(anonymous)"
        place = frame["url"].rsplit("/", 1)[-1]
        times[name if name.startswith("(") else f"{name} [{place}:{frame['lineNumber'] + 1}]"] += gap / 1000
    return times


def main(folder, top=TOP):
    folder, top = Path(folder), int(top)
    for what, act in (("key", pagebench.press_right), ("overview", pagebench.press_overview)):
        result, windows, steps = profile(folder, act)
        times = self_times(result, windows)
        total = sum(times.values())
        print(f"profile, {what}, x{pagebench.THROTTLE}: {len(steps)} steps, median {statistics.median(steps):.1f} ms"
              f" to the last frame; in them {total / len(steps):.1f} ms a step sampled, of it idle"
              f" {times['(idle)'] / len(steps):.1f} ms, the browser's own work {times['(program)'] / len(steps):.1f} ms,"
              f" garbage collection {times['(garbage collector)'] / len(steps):.1f} ms")
        for name, ms in times.most_common(top):
            print(f"  {ms / len(steps):6.2f} ms a step {ms / total * 100:5.1f} %  {name}")
        entries, windows, steps = trace(folder, act)
        print(f"phases, {what}, x{pagebench.THROTTLE}: {len(steps)} steps, median {statistics.median(steps):.1f} ms"
              " to the last frame")
        for name, ms in phases(entries, windows).most_common(top):
            print(f"  {ms / len(steps):6.2f} ms a step  {name}")


if __name__ == "__main__":
    main(*sys.argv[1:])
