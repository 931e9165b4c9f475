"""Makes one German guide of docs/ into a page that stands alone: its
Markdown as HTML with the style printed in, links between the guides
pointing at their pages, for a browser to show and to print on A4.

    guidepage.py GUIDE.md PAGE.html
"""

import html
import re
import sys
from pathlib import Path

import markdown

STYLE = """
body { font-family: "Liberation Sans", Arial, Helvetica, sans-serif; line-height: 1.45;
       max-width: 46em; margin: 2em auto; padding: 0 1em; color: #111; background: #fff; }
h1 { font-size: 1.6em; } h2 { font-size: 1.3em; margin-top: 1.6em; } h3 { font-size: 1.1em; }
table { border-collapse: collapse; margin: 0.8em 0; }
th, td { border: 1px solid #888; padding: 0.2em 0.5em; text-align: left; vertical-align: top; }
td.zahl, th.zahl { text-align: right; }
code, pre { font-family: "Liberation Mono", "Courier New", monospace; font-size: 0.92em; }
pre { background: #f3f3f3; padding: 0.6em; overflow-x: auto; white-space: pre-wrap; }
.luecke { display: inline-block; min-width: 6em; border-bottom: 1px solid #000; }
@page { size: A4; margin: 15mm; }
@media print { body { max-width: none; margin: 0; padding: 0; font-size: 10.5pt; }
               a { color: inherit; text-decoration: none; } pre { white-space: pre-wrap; } }
"""

# A link to another guide names its Markdown file, which GitHub and an
# editor show; the pages lie side by side under the same names.
GUIDE_LINK = re.compile(r'href="([a-z]+)\.md(#[^"]*)?"')


def page(source: Path) -> str:
    text = source.read_text(encoding="utf-8")
    body = markdown.markdown(text, extensions=["tables", "fenced_code", "attr_list", "toc"],
                             output_format="html5")
    body = GUIDE_LINK.sub(lambda m: f'href="{m.group(1)}.html{m.group(2) or ""}"', body)
    title = next((line.lstrip("# ").strip() for line in text.splitlines() if line.startswith("# ")),
                 source.stem)
    return ("<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
            f"<title>{html.escape(title)}</title>\n<style>{STYLE}</style>\n</head>\n"
            f"<body>\n{body}\n</body>\n</html>\n")


def main():
    source, target = Path(sys.argv[1]), Path(sys.argv[2])
    target.write_text(page(source), encoding="utf-8", newline="\n")


if __name__ == "__main__":
    main()
