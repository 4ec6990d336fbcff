#!/usr/bin/env python3
"""Draws the program's icon: a hooded hero jumping over grass, 16 x 16 pixels.

Writes leapforge.svg and leapforge-N.png (N = 16, 32, 48, 64, 128, 256, each pixel a square of
N / 16) into the folder given (default: this script's folder). The PNGs are kept in the tree so a
build needs no Python; run this again after changing the picture.
"""
import os
import struct
import sys
import zlib

PICTURE = [
    "..bbbbbbbbbbbb..",
    ".bbbbbbbbbbwwbb.",
    "bbbbbkkkkbwwwwbb",
    "bbbbkookokbbbbbb",
    "bbbkooooookbbbbb",
    "bbbkosskskkbbbbb",
    "bbbkossssskbbkbb",
    "bbbbkssssskbkskb",
    "bbbkktttttkkskbb",
    "bbkstkttttttkbbb",
    "bbkskttyttkkbbbb",
    "bbbkkttttttkbbbb",
    "bbbbkBkkkBBkbbbb",
    "ggggkBBkgkBBkggg",
    "GgGggkkgggkkgGgG",
    ".dddddddddddddd.",
]

COLOURS = {
    ".": None,  # transparent
    "b": (95, 180, 240),  # sky
    "w": (255, 255, 255),  # cloud
    "k": (30, 30, 42),  # outline and eye
    "o": (240, 138, 36),  # hood
    "s": (255, 210, 160),  # skin
    "t": (52, 87, 200),  # tunic
    "y": (255, 216, 74),  # star on the tunic
    "B": (107, 59, 26),  # boots
    "g": (76, 175, 60),  # grass
    "G": (46, 125, 50),  # dark grass
    "d": (141, 90, 43),  # earth
}

SIZES = (16, 32, 48, 64, 128, 256)


def rgba(symbol):
    colour = COLOURS[symbol]
    return bytes((0, 0, 0, 0)) if colour is None else bytes(colour + (255,))


def png(size):
    scale = size // len(PICTURE)
    rows = b""
    for line in PICTURE:
        row = b"".join(rgba(symbol) * scale for symbol in line)
        rows += (b"\x00" + row) * scale

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def svg():
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16" width="256" height="256" '
             'shape-rendering="crispEdges">']
    for y, line in enumerate(PICTURE):
        for x, symbol in enumerate(line):
            if COLOURS[symbol] is not None:
                parts.append('<rect x="%d" y="%d" width="1" height="1" fill="#%02x%02x%02x"/>' % ((x, y) + COLOURS[symbol]))
    return "\n".join(parts + ["</svg>", ""])


def main():
    assert len(PICTURE) == 16 and all(len(line) == 16 for line in PICTURE)
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for size in SIZES:
        with open(os.path.join(folder, "leapforge-%d.png" % size), "wb") as out:
            out.write(png(size))
    with open(os.path.join(folder, "leapforge.svg"), "w") as out:
        out.write(svg())


if __name__ == "__main__":
    main()
