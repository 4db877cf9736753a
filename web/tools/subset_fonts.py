#!/usr/bin/python3
"""Cuts the game's fonts down to the characters its texts can show.

The page downloads every byte it shows, and the four DejaVu faces are most of
them. A label shows the language files' texts, the texts written in the game's
code (captions, log lines on screen, numbers) and whatever the player's numbers
make of the digits, so the subset keeps printable ASCII, every other character
found in those files, and both cases of each letter (labels may change case).
"""
import argparse
import os
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTFont


def escaped(text):
    """The characters that C++ escapes in the text spell: \\u25B6, \\xe2\\x9c\\x93."""
    found = set()
    for hex_digits in re.findall(r"\\u([0-9a-fA-F]{4})|\\U([0-9a-fA-F]{8})", text):
        found.add(chr(int(hex_digits[0] or hex_digits[1], 16)))
    for run in re.findall(r"(?:\\x[0-9a-fA-F]{2})+", text):
        raw = bytes(int(h, 16) for h in re.findall(r"[0-9a-fA-F]{2}", run))
        found.update(raw.decode("utf-8", errors="ignore"))
    return found


def characters(paths):
    found = {chr(c) for c in range(0x20, 0x7F)}
    for path in paths:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        found.update(ch for ch in text if ord(ch) >= 0xA0)
        found.update(ch for ch in escaped(text) if ord(ch) >= 0xA0)
    for ch in list(found):
        found.update(ch.upper())
        found.update(ch.lower())
    return sorted(c for c in found if len(c) == 1 and c.isprintable())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--fonts", required=True, help="folder of the full fonts")
    parser.add_argument("--out", required=True)
    parser.add_argument("--faces", nargs="+", required=True)
    parser.add_argument("--texts", nargs="+", required=True)
    args = parser.parse_args()

    chars = characters(args.texts)
    os.makedirs(args.out, exist_ok=True)
    options = subset.Options()
    options.layout_features = ["*"]  # kerning and ligatures as in the full font
    options.hinting = False          # the rasteriser draws at exact sizes, unhinted
    options.notdef_outline = True
    options.name_IDs = [1, 2]
    for face in args.faces:
        font = TTFont(os.path.join(args.fonts, face + ".ttf"))
        subsetter = subset.Subsetter(options)
        subsetter.populate(text="".join(chars))
        subsetter.subset(font)
        font.save(os.path.join(args.out, face + ".ttf"))
    print(f"subset_fonts: {len(chars)} characters in {len(args.faces)} faces", file=sys.stderr)


if __name__ == "__main__":
    main()
