"""A walk through the program as Orca speaks it: a table of steps, each
some keys and what Orca must (and must not) say to them, shared by the
desktop program and the page."""

import re
from dataclasses import dataclass

import controlnames as names

@dataclass(frozen=True)
class Step:
    what: str
    keys: str
    # Each text within what Orca said, in this order.
    says: tuple = ()
    # Texts said anywhere in the step, in any order.
    anywhere: tuple = ()
    # Patterns that nothing Orca said may match.
    never: tuple = ()
    # Texts said in exactly one of Orca's utterances.
    once: tuple = ()
    timeout: float = 15.0


def cut(number):
    """A number said without its last digit, as a cut readout would be."""
    return re.compile(rf"(?<![\d,]){number[:-1]}(?![\d,])")


def failures(step, spoken):
    """What is wrong with what Orca said to step, or an empty list."""
    says, never, once = step.says, step.never, step.once
    wrong = []
    joined = " | ".join(spoken)
    position = 0
    for text in says:
        found = joined.find(text, position)
        if found < 0:
            wrong.append(f"{text!r} not said" + (" after what came before" if text in joined else ""))
        else:
            position = found + len(text)
    for text in step.anywhere:
        if text not in joined:
            wrong.append(f"{text!r} not said")
    for pattern in never:
        pattern = re.compile(re.escape(pattern)) if isinstance(pattern, str) else pattern
        said = [line for line in spoken if pattern.search(line)]
        if said:
            wrong.append(f"{pattern.pattern!r} must not be said, but was: {said}")
    for text in once:
        count = sum(text in line for line in spoken)
        if count != 1:
            wrong.append(f"{text!r} said {count} times instead of once")
    return wrong


def run(reader, steps, check=True):
    """Presses each step's keys and checks what Orca said; returns the
    transcript, a list of (step, spoken). With check off it only records."""
    transcript = []
    for step in steps:
        expected = step.says + step.anywhere
        spoken = reader.key(step.keys, expect=expected, timeout=step.timeout)
        transcript.append((step, spoken))
        wrong = failures(step, spoken)
        if check and wrong:
            raise AssertionError(f"step {step.what!r} ({step.keys}): " + "; ".join(wrong)
                                 + f"\nOrca said: {spoken}\nthe walk so far:\n" + show(transcript[:-1]))
    return transcript


def show(transcript):
    return "\n".join(f"  {step.what} [{step.keys}]: {spoken}" for step, spoken in transcript)


# The table's wavelengths of sodium, the second element.
SODIUM = names.ELEMENT_TABLE[1]
INFO_TEXT_START = "Das Programm zeigt das sichtbare Sonnenspektrum"
FOOTNOTE_START = "Das Sonnenspektrum ist keine Aufnahme"


def position_steps(first):
    """From the first view five Right steps and a Page Down."""
    steps = [Step(f"Right to {first + i}", "Right", says=(str(first + i),)) for i in range(1, 6)]
    steps.append(Step("Page Down", "Next", says=(str(first + 15),)))
    return steps


def spectrum_tabs(value):
    return [
        Step("Tab to the readout", "Tab", anywhere=(names.READOUT, value), never=(cut(value),), once=(value,)),
        Step("Tab to Info", "Tab", says=(names.INFO,)),
        Step("Tab to Ende", "Tab", says=(names.END,)),
        Step("Shift+Tab back to Info", "shift+Tab", says=(names.INFO,)),
    ]


def desktop_info_steps():
    """Return on Info, its text by paragraphs and the table cell by cell
    with the arrows, each value with its element and the column's header
    when the column changes, Home and say-all, and Tab on to Zurück."""
    hydrogen, hydrogen_values = names.ELEMENT_TABLE[0]
    magnesium, magnesium_values = names.ELEMENT_TABLE[2]
    sodium, sodium_values = SODIUM
    return [
        Step("Return on Info", "Return", says=(names.INFO_PICTURE, INFO_TEXT_START)),
        Step("the next paragraph", "Down",
             says=("Die zwanzig gekennzeichneten Fraunhoferlinien",), never=(INFO_TEXT_START,)),
        Step("into the table", "Down", says=("Tabelle", hydrogen), never=(names.TABLE_HEADER[1],)),
        Step("right to its first value", "Right", says=(names.TABLE_HEADER[1], hydrogen_values[0])),
        Step("down its values", "Down", says=(hydrogen, hydrogen_values[1])),
        Step("left to the element", "Left", says=(hydrogen,), never=(hydrogen_values[1],)),
        Step("down to the next element", "Down", says=(sodium,), never=(hydrogen,)),
        Step("down to magnesium", "Down", says=(magnesium,)),
        Step("right to its value", "Right", says=(names.TABLE_HEADER[1], magnesium_values[0])),
        # Two lines of the picture, one cell.
        Step("down two values", "Down Down", says=(magnesium, magnesium_values[2]),
             once=(magnesium_values[2],), never=(re.compile(r"517,27\.?$"),)),
        Step("home and say-all", "Home KP_Add", timeout=60.0,
             says=(INFO_TEXT_START,) + (": ".join(names.TABLE_HEADER),)
             + tuple(f"{element}: {'; '.join(values)}" for element, values in names.ELEMENT_TABLE)
             + (FOOTNOTE_START,)),
        Step("Tab to Zurück", "Tab", says=(names.BACK,)),
    ]


def page_info_steps():
    """Return on Info, its text by paragraphs in browse mode, the table by
    Orca's table keys (Alt+Shift+arrows), say-all from there on, and Tab on
    to Zurück."""
    hydrogen, hydrogen_values = names.ELEMENT_TABLE[0]
    sodium, sodium_values = SODIUM
    table_down = "alt+shift+Down"
    return [
        Step("Return on Info", "Return", says=(INFO_TEXT_START,)),
        Step("the next paragraph", "Down",
             says=("Die zwanzig gekennzeichneten Fraunhoferlinien",), never=(INFO_TEXT_START,)),
        Step("into the table", "Down", says=("Tabelle",) + tuple(names.TABLE_HEADER)),
        Step("table down to the first element", table_down, says=(hydrogen, "Zeile 2, Spalte 1")),
        Step("table right to its value", "alt+shift+Right", says=(hydrogen_values[0], "Zeile 2, Spalte 2")),
        Step("table down to the next element", " ".join([table_down] * 4), says=(sodium, sodium_values[0])),
        # The element's name spans its rows: the next row is the same
        # element's, in the same column.
        Step("table down within the element", table_down, says=(sodium_values[1], "Zeile 7, Spalte 2"),
             never=(sodium,)),
        Step("say-all", "KP_Add", timeout=60.0,
             says=tuple(text for element, values in names.ELEMENT_TABLE[2:] for text in (element, values[-1]))
             + (FOOTNOTE_START,)),
        Step("Tab to Zurück", "Tab", says=(names.BACK,)),
    ]


def back_steps(value, scroll_bar_role):
    """Zurück, a step after it, and the end by Ende."""
    after = str(int(value) + 1)
    return [
        Step("Return on Zurück", "Return", says=("Spektrum", f"Pixel {value}", "Tab")),
        Step("Tab to the scroll bar", "Tab", says=(names.SCROLL_BAR, scroll_bar_role, value)),
        Step("Right after Zurück", "Right", says=(after,)),
        Step("Tab to Ende", "Tab Tab Tab", says=(names.END,)),
    ]
