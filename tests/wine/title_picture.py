#!/usr/bin/env python3
"""The Windows build's title screen against the Linux build's reference picture.

Usage: title_picture.py REFERENCE ACTUAL
Every pixel outside the title screen's text cells must be the same; inside them the two builds draw
with their own fonts (GDI's Japanese Gothic under Wine, IPA P Gothic through FreeType on Linux), so
those pixels are counted and listed, not compared. Exit status 0 when the rest is equal, 1 otherwise.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "pictures"))
import compare  # noqa: E402

# The text cells of the title menu, outline included: (name, left, top, right, bottom), right and
# bottom exclusive. The game's title at y 40 in 18 points, the program's name and version at (55, 95)
# in 14 points, the five items from (100, 120) in 14 points, 20 pixels apart.
TEXT_CELLS = [
    ("game title", 0, 38, 224, 72),
    ("version", 54, 93, 224, 119),
    ("menu items", 99, 119, 224, 224),
]


def inside_text(x, y):
    return next((name for name, left, top, right, bottom in TEXT_CELLS
                 if left <= x < right and top <= y < bottom), None)


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    width, height, reference = compare.read_png(sys.argv[1])
    actual_width, actual_height, actual = compare.read_png(sys.argv[2])
    if (width, height) != (actual_width, actual_height):
        print("sizes differ: %dx%d against %dx%d" % (width, height, actual_width, actual_height))
        return 1
    in_text = {name: 0 for name, *_ in TEXT_CELLS}
    outside = []
    for y in range(height):
        for x in range(width):
            if reference[y][x] != actual[y][x]:
                cell = inside_text(x, y)
                if cell:
                    in_text[cell] += 1
                else:
                    outside.append((x, y))
    for name, count in in_text.items():
        print("%s: %d pixels drawn differently by the fonts" % (name, count))
    if outside:
        x, y = outside[0]
        print("%d pixels differ outside the text, the first at (%d, %d): reference %s, actual %s"
              % (len(outside), x, y, reference[y][x], actual[y][x]))
        return 1
    print("outside the text the pictures are the same")
    return 0


if __name__ == "__main__":
    sys.exit(main())
