"""The numbers that several tests expect of the program, read from
expected.json beside this file, which the C++ tests read too."""

import json
from pathlib import Path

with open(Path(__file__).resolve().parent / "expected.json", encoding="utf-8") as _file:
    _EXPECTED = {name: tuple(value) if isinstance(value, list) else value
                 for name, value in json.load(_file).items()}

FIRST_PIXEL = _EXPECTED["FirstPixel"]
LAST_PIXEL = _EXPECTED["LastPixel"]
START_PIXEL = _EXPECTED["StartPixel"]
MAGNIFIER_ANCHOR = _EXPECTED["MagnifierAnchor"]
OVERVIEW_MARKER_TOP = _EXPECTED["OverviewMarkerTop"]
OVERVIEW_MARKER_HEIGHT = _EXPECTED["OverviewMarkerHeight"]
OVERVIEW_DIVISOR = _EXPECTED["OverviewDivisor"]
MAGNIFIER_SIZE = _EXPECTED["MagnifierSize"]
OVERVIEW_SIZE = _EXPECTED["OverviewSize"]
FORM_SIZE = _EXPECTED["FormSize"]
NORMAL_BOUNDS = _EXPECTED["NormalBounds"]
