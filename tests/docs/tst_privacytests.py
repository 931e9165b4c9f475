"""The data protection sheet (docs/datenschutz.md) names the tests that show
its statements, as "Test `name`" or "Tests `a` und `b`". Every name it
gives is a test of one of the builds (Linux, Windows, web), and every
statement of its part on what Kelvaro stores, sends and logs names at least
one.

A build's tests are what the source's CMake files add with add_test(NAME
...), read here without CMake: loops and the functions that add tests are
followed, so that a name made of them (web-chromium-${scale}) becomes each
of its values; where a part of a name comes from a variable that the files
do not give, that part matches any text. The tests that CTest lists in the
Linux build given as the second argument count too.

    tst_privacytests.py SOURCE [LINUX_BUILD]
"""

import os
import re
import subprocess
import sys
import unittest
from pathlib import Path

SOURCE = Path(sys.argv.pop(1))
BUILD = Path(sys.argv.pop(1)) if len(sys.argv) > 1 else None
SHEET = SOURCE / "docs" / "datenschutz.md"
PART = "## Was Kelvaro speichert, sendet und protokolliert"

REFERENCE = re.compile(r"\bTests?\s+((?:`[^`\n]+`(?:,\s+|\s+und\s+)?)+)")
CODE = re.compile(r"`([^`\n]+)`")
COMMAND = re.compile(r"([A-Za-z_][A-Za-z0-9_]*)\s*\(")
VARIABLE = re.compile(r"\$\{([A-Za-z0-9_]+)\}")
# A part of a name that the CMake files leave open.
OPEN = "\0"


def commands(text):
    """(name, arguments) of each command of a CMake file, in order; quoted
    arguments lose their quotes, nested parentheses their meaning."""
    text = re.sub(r'#[^\n]*|("(?:[^"\\]|\\.)*")', lambda m: m.group(1) or "", text)
    found = []
    position = 0
    while True:
        match = COMMAND.search(text, position)
        if not match:
            return found
        depth, end = 1, match.end()
        while depth and end < len(text):
            depth += {"(": 1, ")": -1}.get(text[end], 0)
            end += 1
        inner = text[match.end():end - 1]
        arguments = [a[1:-1] if a.startswith('"') else a
                     for a in re.findall(r'"(?:[^"\\]|\\.)*"|[^\s()]+', inner)]
        found.append((match.group(1).lower(), arguments))
        position = end


def block_end(body, start, opening, closing):
    depth = 0
    for index in range(start, len(body)):
        if body[index][0] == opening:
            depth += 1
        elif body[index][0] == closing:
            depth -= 1
            if depth == 0:
                return index
    raise AssertionError(f"{opening} without {closing}")


def expand(text, env):
    while True:
        match = VARIABLE.search(text)
        if not match:
            return text
        text = text[:match.start()] + env.get(match.group(1), OPEN) + text[match.end():]


def cmake_files():
    for folder, subfolders, files in os.walk(SOURCE):
        subfolders[:] = [s for s in subfolders if not s.startswith((".", "build"))]
        for name in files:
            if name == "CMakeLists.txt" or name.endswith(".cmake"):
                yield Path(folder) / name


class TestNames:
    """The test names that the source's CMake files make, as patterns."""

    def __init__(self):
        self.functions = {}
        self.patterns = set()
        files = [commands(path.read_text(encoding="utf-8", errors="replace")) for path in cmake_files()]
        for body in files:
            index = 0
            while index < len(body):
                name, arguments = body[index]
                if name in ("function", "macro") and arguments:
                    end = block_end(body, index, name, "end" + name)
                    self.functions[arguments[0].lower()] = (arguments[1:], body[index + 1:end])
                    index = end
                index += 1
        for body in files:
            self.run(body, {}, 0)

    def run(self, body, env, depth):
        index = 0
        while index < len(body):
            name, arguments = body[index]
            if name in ("function", "macro"):
                index = block_end(body, index, name, "end" + name) + 1
                continue
            if name == "foreach" and arguments:
                end = block_end(body, index, "foreach", "endforeach")
                for item in self.items(arguments[1:], env):
                    self.run(body[index + 1:end], dict(env, **{arguments[0]: item}), depth)
                index = end + 1
                continue
            if name == "set" and len(arguments) >= 2 and "PARENT_SCOPE" not in arguments:
                env[arguments[0]] = ";".join(expand(a, env) for a in arguments[1:] if a != "CACHE")
            elif name == "add_test" and len(arguments) >= 2 and arguments[0] == "NAME":
                self.patterns.add(expand(arguments[1], env))
            elif name in self.functions and depth < 8:
                parameters, function_body = self.functions[name]
                values = [expand(a, env) for a in arguments]
                call = dict(env)
                for position, value in enumerate(values):
                    call[f"ARGV{position}"] = value
                    if position < len(parameters):
                        call[parameters[position]] = value
                call["ARGN"] = ";".join(values[len(parameters):])
                self.run(function_body, call, depth + 1)
            index += 1

    @staticmethod
    def items(arguments, env):
        if arguments[:1] == ["RANGE"]:
            bounds = [expand(a, env) for a in arguments[1:]]
            if not all(b.isdigit() for b in bounds):
                return [OPEN]
            bounds = [int(b) for b in bounds]
            start, stop, step = ([0] + bounds if len(bounds) == 1 else bounds) + [1] * (3 - max(len(bounds), 2))
            return [str(n) for n in range(start, stop + 1, step)]
        if arguments[:2] == ["IN", "LISTS"]:
            return [i for a in arguments[2:] for i in env.get(a, OPEN).split(";") if i]
        if arguments[:2] == ["IN", "ITEMS"]:
            arguments = arguments[2:]
        return [i for a in arguments for i in expand(a, env).split(";") if i]

    def knows(self, name):
        return any(re.fullmatch(".+".join(re.escape(part) for part in pattern.split(OPEN)), name)
                   for pattern in self.patterns)


def listed_tests(build):
    result = subprocess.run(["ctest", "-N", "--test-dir", str(build)], capture_output=True, text=True, timeout=120)
    assert result.returncode == 0, result.stderr
    return set(re.findall(r"^\s*Test\s+#\d+: (\S+)$", result.stdout, re.M))


def named_tests(text):
    return [name for group in REFERENCE.findall(text) for name in CODE.findall(group)]


def statements(text):
    """The paragraphs, list items and table rows of the sheet's part on what
    is stored, sent and logged."""
    start = text.index(PART) + len(PART)
    end = text.find("\n## ", start)
    part = text[start:end if end >= 0 else None]
    found = []
    for block in re.split(r"\n\s*\n", part):
        lines = [line for line in block.strip().splitlines() if not line.startswith("#")]
        if not lines:
            continue
        if lines[0].startswith("|"):
            found += [line for line in lines if not re.fullmatch(r"[|:\-\s]+", line)]
        elif re.match(r"(?:[-*+]|\d+\.)\s", lines[0]):
            found += [item.strip() for item in re.split(r"\n(?=(?:[-*+]|\d+\.)\s)", "\n".join(lines))]
        else:
            found.append(" ".join(lines))
    return found


class PrivacyTests(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.text = SHEET.read_text(encoding="utf-8")
        cls.names = TestNames()
        cls.listed = listed_tests(BUILD) if BUILD else set()

    def known(self, name):
        return name in self.listed or self.names.knows(name)

    def test_every_named_test_exists(self):
        named = named_tests(self.text)
        self.assertTrue(named, "the sheet names no test")
        self.assertEqual([name for name in named if not self.known(name)], [], "tests that no build has")

    def test_every_statement_names_a_test(self):
        found = statements(self.text)
        self.assertGreater(len(found), 5)
        for statement in found:
            with self.subTest(statement=statement[:60]):
                self.assertTrue([name for name in named_tests(statement) if self.known(name)],
                                "names no test of the builds")

    def test_names_of_every_build_are_known(self):
        """Names that loops and functions make, of each build, are read."""
        for name in ("monkey-scale-1.75", "web-chromium-1.5", "web-firefox", "wine-window-144",
                     "tst_form1-scale-1.25", "guides-spelling"):
            self.assertTrue(self.names.knows(name), name)

    def test_a_misspelled_name_is_refused(self):
        for name in sorted(set(named_tests(self.text))):
            for wrong in (name[:-1], name.replace("-", "_", 1), name + "s"):
                if wrong != name:
                    with self.subTest(wrong=wrong):
                        self.assertFalse(self.known(wrong))


if __name__ == "__main__":
    unittest.main(verbosity=2)
