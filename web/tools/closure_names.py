#!/usr/bin/python3
"""Writes the externs that keep the closure compiler off the page's own names.

The page's program is minified with the closure compiler's advanced mode,
which renames every property it is not told of. The page's own JavaScript
(pre.js and library.js, compiled with the program; the EM_JS functions of the
C++ code; index.html, its tests and tools, outside it) reaches the program's
and the browser's objects by name, across that boundary: the page's own
objects (window.bladeflingPage), the file system's functions that pre.js
wraps by name, the options of browser calls that older externs do not know
(a Web Lock's `steal`). Every word those files use is declared here as a
property, which the compiler then leaves as it is everywhere: a few bytes
more than it could save, and nothing renamed that anyone reaches by name.

    closure_names.py OUT SOURCE...
"""
import re
import sys

# Globals the page uses that the compiler's own externs lack.
GLOBALS = ["sessionStorage", "matchMedia"]

KEYWORDS = set("""
break case catch class const continue debugger default delete do else export extends false finally for
function if import in instanceof let new null return super switch this throw true try typeof var void
while with yield await async of static get set undefined
""".split())

# EM_JS(type, name, (arguments), { body }): only the body is JavaScript.
EM_JS = re.compile(r"EM_JS\([^{]*\{(.*?)\n?\}\);", re.S)


def words(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    if path.endswith((".cpp", ".hpp")):
        text = "\n".join(EM_JS.findall(text))
    return set(re.findall(r"[A-Za-z_$][\w$]*", text))


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: closure_names.py OUT SOURCE...")
    names = set()
    for path in sys.argv[2:]:
        names |= words(path)
    names -= KEYWORDS
    lines = ["// Written by closure_names.py: the names the page reaches its objects by.", "/** @externs */"]
    lines += [f"var {g};" for g in GLOBALS]
    lines.append("var bladeflingNames = {};")
    lines += [f"bladeflingNames.{n};" for n in sorted(names)]
    with open(sys.argv[1], "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
