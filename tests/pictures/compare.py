#!/usr/bin/env python3
"""Exact comparison of two PNG pictures, with a difference image on mismatch.

Usage: compare.py REFERENCE ACTUAL DIFF
Exit status 0 when every pixel is equal, 1 when they differ (DIFF is then written: pixels that
differ in red, the others as a dimmed grey of the reference), 2 when a file cannot be read.
Only the Python standard library is used (zlib for the compressed data).
"""
import struct
import sys
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


class PngError(Exception):
    pass


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read_png(path):
    """Returns (width, height, rows) with rows a list of lists of (r, g, b, a) tuples."""
    with open(path, "rb") as f:
        data = f.read()
    if not data.startswith(SIGNATURE):
        raise PngError(f"{path}: not a PNG file")
    pos = len(SIGNATURE)
    header = None
    palette = []
    alphas = b""
    idat = bytearray()
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body) - 2, 3)]
        elif kind == b"tRNS":
            alphas = body
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    if header is None:
        raise PngError(f"{path}: no header")
    width, height, depth, color, _, _, interlace = header
    if depth != 8 or color not in CHANNELS or interlace != 0:
        raise PngError(f"{path}: only 8-bit non-interlaced pictures are read "
                       f"(depth {depth}, colour type {color}, interlace {interlace})")
    channels = CHANNELS[color]
    stride = width * channels
    raw = zlib.decompress(bytes(idat))
    if len(raw) < (stride + 1) * height:
        raise PngError(f"{path}: picture data too short")
    rows = []
    previous = bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        line = bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + ((left + up) >> 1)) & 0xFF
            elif kind == 4:
                line[i] = (line[i] + _paeth(left, up, corner)) & 0xFF
            elif kind != 0:
                raise PngError(f"{path}: unknown filter {kind} in row {y}")
        previous = line
        pixels = []
        for x in range(width):
            p = line[x * channels:(x + 1) * channels]
            if color == 0:
                pixels.append((p[0], p[0], p[0], 255))
            elif color == 2:
                pixels.append((p[0], p[1], p[2], 255))
            elif color == 3:
                r, g, b = palette[p[0]] if p[0] < len(palette) else (0, 0, 0)
                pixels.append((r, g, b, alphas[p[0]] if p[0] < len(alphas) else 255))
            elif color == 4:
                pixels.append((p[0], p[0], p[0], p[1]))
            else:
                pixels.append((p[0], p[1], p[2], p[3]))
        rows.append(pixels)
    return width, height, rows


def write_png(path, width, height, rows):
    """Writes 8-bit RGB rows of (r, g, b) tuples."""
    raw = bytearray()
    for row in rows:
        raw.append(0)
        for r, g, b in row:
            raw += bytes((r, g, b))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(SIGNATURE)
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        f.write(chunk(b"IEND", b""))


def main(argv):
    if len(argv) != 4:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    reference_path, actual_path, diff_path = argv[1:]
    try:
        rw, rh, reference = read_png(reference_path)
        aw, ah, actual = read_png(actual_path)
    except (OSError, PngError, zlib.error) as error:
        print(f"compare: {error}", file=sys.stderr)
        return 2
    if (rw, rh) != (aw, ah):
        print(f"compare: size {aw}x{ah}, reference {rw}x{rh}")
        return 1
    differing = 0
    first = None
    diff = []
    for y in range(rh):
        out = []
        for x in range(rw):
            ref, act = reference[y][x], actual[y][x]
            if ref != act:
                differing += 1
                if first is None:
                    first = (x, y, ref, act)
                out.append((255, 0, 0))
            else:
                grey = (ref[0] * 3 + ref[1] * 6 + ref[2]) // 10
                out.append((grey // 3 + 80,) * 3)
        diff.append(out)
    if differing == 0:
        return 0
    write_png(diff_path, rw, rh, diff)
    x, y, ref, act = first
    print(f"compare: {differing} of {rw * rh} pixels differ; first at ({x}, {y}): "
          f"reference {ref[:3]}, actual {act[:3]}")
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
