"""The messages between the program and the page's screen-reader layer
(packaging/web/access.js.in), described once: the kinds of control and the
fields that the program sends the page for each control. Both sides are
made from these tables:

    pagemessages.py kinds OUTPUT    the C++ kinds (pagekinds.h), every build
    pagemessages.py fields OUTPUT   the C++ names of the fields
                                    (pagefields.h), the web build
    pagemessages.py script          prints the page's constants of the kinds
"""

import sys
from pathlib import Path

# The kinds of control, numbered in this order; the page names its elements'
# classes after them (access-slider, ...).
KINDS = ("slider", "readout", "button", "picture", "label")

# The fields of a control's message with their types. A page of text (a
# picture with rows) sends its paragraphs before and after its table, the
# table's header, and its rows, each a name with its values.
FIELDS = (
    ("kind", "kind"),
    ("name", "string"),
    ("description", "string"),
    ("shown", "bool"),
    # Where the control is drawn, in CSS pixels of the page.
    ("x", "number"),
    ("y", "number"),
    ("width", "number"),
    ("height", "number"),
    ("minimum", "int"),
    ("maximum", "int"),
    ("value", "int"),
    ("text", "string"),
    ("before", "strings"),
    ("header", "strings"),
    ("rows", "rows"),
    ("after", "strings"),
)

MADE = "// Made by app/pageaccess/pagemessages.py from its tables; access.js is made from them too.\n"


def kinds_header():
    names = ", ".join(kind.capitalize() for kind in KINDS)
    return f"""{MADE}#pragma once

namespace PageAccess {{

// The kinds of control, numbered as the page numbers them.
enum class Kind {{ {names} }};

}} // namespace PageAccess
"""


def fields_header():
    names = "".join(f'inline constexpr char {name}[] = "{name}";\n' for name, _ in FIELDS)
    return f"""{MADE}#pragma once

// The names of the fields of a control's message, as the page reads them.
namespace PageAccess::Field {{

{names}
}} // namespace PageAccess::Field
"""


def script():
    numbers = ", ".join(f"{kind.upper()} = {number}" for number, kind in enumerate(KINDS))
    names = ", ".join(f'"{kind}"' for kind in KINDS)
    return f"const {numbers}, KINDS = [{names}];"


if __name__ == "__main__":
    what = sys.argv[1]
    if what == "script":
        print(script(), end="")
    else:
        text = {"kinds": kinds_header, "fields": fields_header}[what]()
        Path(sys.argv[2]).write_text(text)
