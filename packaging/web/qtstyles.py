"""Prints the page's policy sources for the style sheets that Qt's web
plugin writes into the page: the digest of each, read from the program
itself, so that the policy allows exactly those inline styles and no
other. Qt 6.4 writes no style sheet; Qt 6.8 writes one, opening with its
.qt-screen rule, and offers no way to leave it out (no upstream report
known). Each source comes with a blank before it."""

import base64
import hashlib
import sys

RULE = b".qt-screen {"


def style_sources(program):
    sources = []
    found = program.find(RULE)
    while found >= 0:
        # The whole C string that holds the rule is the sheet's text.
        start = program.rfind(b"\0", 0, found) + 1
        end = program.index(b"\0", found)
        digest = base64.b64encode(hashlib.sha256(program[start:end]).digest()).decode()
        sources.append(f" 'sha256-{digest}'")
        found = program.find(RULE, end)
    return "".join(sources)


if __name__ == "__main__":
    print(style_sources(open(sys.argv[1], "rb").read()), end="")
