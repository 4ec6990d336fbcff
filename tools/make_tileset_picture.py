#!/usr/bin/env python3
"""Draws the layout picture of docs/authoring.md from a real tileset: the tileset's top two rows of
32 x 32 cells at twice their size, each cell numbered, the tile row and the mask row marked, and the
tiles the map draws (11 to 14 and the decorations) told apart from the sprites by the colour of their
number. Standard library only:
    python3 tools/make_tileset_picture.py [TILESET.png [OUT.png]]
(defaults: docs/example/tiles.png and docs/tileset-layout.png)."""
import os
import struct
import sys
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
CELL, SCALE, TOP, LEFT = 32, 2, 18, 44

DIGITS = ["###  #  ### ### # # ### ### ### ### ###",
          "# # ##    #   # # # #   #     # # # # #",
          "# #  #  ### ### ### ### ###   # ### ###",
          "# #  #  #     #   #   # # #   # # #   #",
          "### ### ### ###   # ### ###   # ### ###"]
LETTERS = {"T": ["###", " # ", " # ", " # ", " # "], "I": ["###", " # ", " # ", " # ", "###"],
           "L": ["#  ", "#  ", "#  ", "#  ", "###"], "E": ["###", "#  ", "## ", "#  ", "###"],
           "M": ["# #", "###", "###", "# #", "# #"], "A": ["###", "# #", "###", "# #", "# #"],
           "S": ["###", "#  ", "###", "  #", "###"], "K": ["# #", "## ", "#  ", "## ", "# #"]}


def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    at, idat = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            w, h, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and not interlace, "8-bit RGB or RGBA PNGs only"
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    bpp = 3 if colour == 2 else 4
    raw, stride, rows, prev = zlib.decompress(idat), w * bpp, [], bytearray(w * bpp)
    for y in range(h):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * bpp:x * bpp + 3]) for x in range(w)])
        prev = line
    return w, h, rows


def write_png(path, w, h, px):
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in px)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "docs", "example", "tiles.png")
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "docs", "tileset-layout.png")
    tw, th, tiles = read_png(src)
    cells = tw // CELL
    w, h = LEFT + cells * (CELL * SCALE + 2), TOP + 2 * (CELL * SCALE + 2)
    px = [[(255, 255, 255)] * w for _ in range(h)]

    def put(x, y, c):
        if 0 <= x < w and 0 <= y < h:
            px[y][x] = c

    def glyph(x, y, rows, c):
        for gy, row in enumerate(rows):
            for gx, ch in enumerate(row):
                if ch == "#":
                    for k in range(4):
                        put(x + gx * 2 + k % 2, y + gy * 2 + k // 2, c)

    def text(x, y, s, c):
        for ch in s:
            rows = [r[int(ch) * 4:int(ch) * 4 + 3] for r in DIGITS] if ch.isdigit() else LETTERS[ch]
            glyph(x, y, rows, c)
            x += 8

    for t in range(cells):
        x0 = LEFT + t * (CELL * SCALE + 2)
        label = str(t)
        # Sprites (0 to 10, with masks) in red, the tiles the map draws (11 and up) in blue.
        text(x0 + (CELL * SCALE - 8 * len(label)) // 2, 4, label, (200, 30, 30) if t <= 10 else (30, 60, 200))
        for row in range(2):
            y0 = TOP + row * (CELL * SCALE + 2)
            for y in range(CELL * SCALE):
                for x in range(CELL * SCALE):
                    sy, sx = row * CELL + y // SCALE, t * CELL + x // SCALE
                    put(x0 + x, y0 + y, tiles[sy][sx] if sy < th else (255, 0, 255))
    text(4, TOP + 26, "TILE", (0, 0, 0))
    text(4, TOP + CELL * SCALE + 2 + 26, "MASK", (0, 0, 0))
    write_png(out, w, h, px)


if __name__ == "__main__":
    main()
