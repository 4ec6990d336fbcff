#!/usr/bin/env python3
"""Builds the bundled demo games under games/: tileset pixel art (PNG), sound effects and menu
sounds (WAV), a short tune (MIDI) and the .lfa game files. Standard library only; rerun after
changing anything here:  python3 tools/make_demo_games.py"""
import math
import os
import random
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "games")
T = 32

# --- pictures -------------------------------------------------------------------------------


class Picture:
    def __init__(self, w, h, fill=(0, 0, 0)):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x, y, w, h, c):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.set(xx, yy, c)

    def disc(self, cx, cy, r, c):
        for yy in range(int(cy - r) - 1, int(cy + r) + 2):
            for xx in range(int(cx - r) - 1, int(cx + r) + 2):
                if (xx - cx) ** 2 + (yy - cy) ** 2 <= r * r:
                    self.set(xx, yy, c)

    def png(self, path):
        raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in self.px)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        head = struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                    chunk(b"IEND", b""))


# A 5 x 7 capital font for the pictures that carry words.
FONT = {
    "A": ".###.#...##...#######...##...##...#", "B": "####.#...#####.#...##...##...#####.",
    "C": ".###.#...##....#....#....#...#.###.", "D": "####.#...##...##...##...##...#####.",
    "E": "######....####.#....#....#....#####", "F": "######....####.#....#....#....#....",
    "G": ".###.#...##....#.####...##...#.###.", "H": "#...##...#######...##...##...##...#",
    "I": ".###...#....#....#....#....#...###.", "K": "#...##..#.###..#..#.#...##...##...#",
    "L": "#....#....#....#....#....#....#####", "M": "#...###.###.#.##...##...##...##...#",
    "N": "#...###..##.#.##..###...##...##...#", "O": ".###.#...##...##...##...##...#.###.",
    "P": "####.#...##...#####.#....#....#....", "R": "####.#...##...#####.#..#.#...##...#",
    "S": ".####.....#....###.....#....#####..", "T": "#####..#....#....#....#....#....#..",
    "U": "#...##...##...##...##...##...#.###.", "V": "#...##...##...##...#.#.#..#.#...#..",
    "W": "#...##...##...##.#.##.#.##.#.#.#.#.", "X": "#...##...#.#.#...#...#.#.#...##...#",
    "Y": "#...##...#.#.#...#....#....#....#..", " ": "." * 35,
}


assert all(len(bits) == 35 for bits in FONT.values())


def word(pic, x, y, text, c, scale=2, shadow=None):
    for i, ch in enumerate(text):
        bits = FONT[ch]
        for k, b in enumerate(bits):
            if b == "#":
                px, py = x + (i * 6 + k % 5) * scale, y + (k // 5) * scale
                if shadow:
                    pic.rect(px + 1, py + 1, scale, scale, shadow)
                pic.rect(px, py, scale, scale, c)


def word_width(text, scale=2):
    return (len(text) * 6 - 1) * scale


# --- sprites: a figure on black with its mask (white outside, black inside) ---------------------


def sprite(pic, tile, draw, mirror=False):
    fig = Picture(T, T, None)
    draw(fig)
    ox = tile * T
    for y in range(T):
        for x in range(T):
            c = fig.px[y][T - 1 - x if mirror else x]
            pic.set(ox + x, y, c if c else (0, 0, 0))
            pic.set(ox + x, T + y, (0, 0, 0) if c else (255, 255, 255))


def player(style, pose, dead=False):
    skin, shirt, pants, hair = style

    def draw(f):
        body = (150, 150, 150) if dead else shirt
        f.disc(15.5, 7, 5.5, skin)
        f.rect(10, 1, 12, 3, hair)
        f.rect(10, 13, 12, 10, body)
        f.rect(9, 14, 2, 7, skin)
        f.rect(21, 14, 2, 7, skin)
        if dead:
            for d in range(3):
                f.set(12 + d, 5 + d, (0, 0, 1))
                f.set(14 - d, 5 + d, (0, 0, 1))
                f.set(17 + d, 5 + d, (0, 0, 1))
                f.set(19 - d, 5 + d, (0, 0, 1))
            f.rect(11, 23, 4, 9, pants)
            f.rect(17, 23, 4, 9, pants)
            return
        f.rect(18, 5, 2, 3, (20, 20, 40))  # eye, facing right
        if pose == "stand":
            f.rect(11, 23, 4, 9, pants)
            f.rect(17, 23, 4, 9, pants)
        elif pose == "walk":
            f.rect(8, 23, 4, 7, pants)
            f.rect(20, 23, 4, 7, pants)
            f.rect(6, 29, 5, 3, pants)
            f.rect(21, 29, 5, 3, pants)
        else:  # jump
            f.rect(9, 23, 5, 5, pants)
            f.rect(18, 23, 5, 8, pants)
            f.rect(7, 10, 3, 5, skin)
            f.rect(22, 10, 3, 5, skin)

    return draw


def bouncer(color):
    def draw(f):
        for a in range(8):
            ang = a * math.pi / 4
            f.disc(16 + 12 * math.cos(ang), 16 + 12 * math.sin(ang), 2.5, color[1])
        f.disc(15.5, 15.5, 11, color[0])
        f.disc(11, 11, 3, (255, 255, 255))
        f.rect(10, 14, 3, 4, (0, 0, 1))
        f.rect(19, 14, 3, 4, (0, 0, 1))

    return draw


def walker(color, facing_right, flat=False):
    def draw(f):
        if flat:
            for y in range(24, 32):
                half = 14 - abs(28 - y)
                f.rect(16 - half, y, 2 * half, 1, color)
            return
        for y in range(8, 32):
            half = int(13 * math.sqrt(max(0.0, 1 - ((y - 22) / 14.5) ** 2)))
            f.rect(16 - half, y, 2 * half, 1, color)
        ex = 17 if facing_right else 7
        f.rect(ex, 14, 8, 6, (255, 255, 255))
        f.rect(ex + (5 if facing_right else 1), 15, 2, 4, (0, 0, 1))
        f.rect(6, 29, 6, 3, (60, 40, 20))
        f.rect(20, 29, 6, 3, (60, 40, 20))

    return draw


def tileset(theme, width_tiles=20, height=288):
    pic = Picture(width_tiles * T, height, theme["sky"])
    sprite(pic, 0, player(theme["player"], "stand"), mirror=True)
    sprite(pic, 1, player(theme["player"], "walk"), mirror=True)
    sprite(pic, 2, player(theme["player"], "jump"), mirror=True)
    sprite(pic, 3, player(theme["player"], "stand"))
    sprite(pic, 4, player(theme["player"], "walk"))
    sprite(pic, 5, player(theme["player"], "jump"))
    sprite(pic, 6, player(theme["player"], "stand", dead=True))
    sprite(pic, 7, bouncer(theme["bouncer"]))
    sprite(pic, 8, walker(theme["walker"], False))
    sprite(pic, 9, walker(theme["walker"], True))
    sprite(pic, 10, walker(theme["walker"], True, flat=True))
    rng = random.Random(theme["seed"])

    def bg(tile):
        x0 = tile * T
        pic.rect(x0, 0, T, T, theme["sky"])
        for _ in range(3):
            pic.set(x0 + rng.randrange(T), rng.randrange(T), theme["sky2"])
        return x0

    bg(11)
    x0 = bg(12)  # wall: bricks
    pic.rect(x0, 0, T, T, theme["mortar"])
    for row in range(4):
        off = 0 if row % 2 == 0 else 8
        for b in range(-1, 3):
            a, z = max(0, off + 16 * b), min(T, off + 16 * b + 15)
            if z > a:
                pic.rect(x0 + a, row * 8, z - a, 7, theme["brick"])
                pic.rect(x0 + a, row * 8, z - a, 1, theme["brick2"])
    x0 = bg(13)  # hazard: spikes
    for s in range(4):
        for y in range(16):
            half = (y + 1) // 2
            pic.rect(x0 + s * 8 + 4 - half // 2, 16 + y, max(1, half), 1, theme["spike"])
    pic.rect(x0, 30, T, 2, theme["spike2"])
    x0 = bg(14)  # goal: flag
    pic.rect(x0 + 8, 2, 3, 30, (90, 70, 50))
    for y in range(12):
        pic.rect(x0 + 11, 3 + y, 16 - abs(6 - y), 1, theme["flag"])
    pic.disc(x0 + 9.5, 2, 2.5, (250, 220, 60))
    x0 = bg(15)  # grass tuft
    for k in range(6):
        pic.rect(x0 + 4 + k * 4, 24 - (k % 3) * 3, 2, 8 + (k % 3) * 3, theme["grass"])
    x0 = bg(16)  # flower
    pic.rect(x0 + 15, 18, 2, 14, theme["grass"])
    for a in range(5):
        ang = a * 2 * math.pi / 5
        pic.disc(x0 + 16 + 5 * math.cos(ang), 14 + 5 * math.sin(ang), 3, theme["flower"])
    pic.disc(x0 + 16, 14, 2.5, (250, 230, 80))
    x0 = bg(17)  # bush
    for cx, cy, r in ((9, 24, 8), (22, 23, 9), (16, 18, 9)):
        pic.disc(x0 + cx, cy, r, theme["bush"])
    pic.rect(x0, 30, T, 2, theme["bush"])
    x0 = bg(18)  # cloud
    for cx, cy, r in ((9, 18, 6), (17, 14, 8), (25, 18, 6)):
        pic.disc(x0 + cx, cy, r, theme["cloud"])
    x0 = bg(19)  # torch
    pic.rect(x0 + 14, 14, 4, 18, (110, 80, 50))
    pic.disc(x0 + 16, 10, 5, (250, 150, 40))
    pic.disc(x0 + 16, 11, 3, (255, 230, 120))
    return pic


# --- sounds ---------------------------------------------------------------------------------

RATE = 22050


def wav(path, samples):
    data = b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt " +
                struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16) + b"data" + struct.pack("<I", len(data)) +
                data)


def tone(freqs, seconds, wave="square", volume=0.35):
    """A run of notes of equal length; each freq may be a (start, end) sweep."""
    out, phase = [], 0.0
    n = int(RATE * seconds)
    for f in freqs:
        f0, f1 = f if isinstance(f, tuple) else (f, f)
        for i in range(n):
            t = i / n
            phase += (f0 + (f1 - f0) * t) / RATE
            if wave == "square":
                v = 1.0 if phase % 1 < 0.5 else -1.0
            elif wave == "noise":
                v = random.uniform(-1, 1)
            else:
                v = math.sin(2 * math.pi * phase)
            env = min(1.0, i / 60) * (1 - t) ** 0.5
            out.append(v * env * volume)
    return out


def sounds(folder, pitch=1.0):
    random.seed(5)
    wav(os.path.join(folder, "jump.wav"), tone([(300 * pitch, 700 * pitch)], 0.15))
    wav(os.path.join(folder, "stomp.wav"), tone([(500 * pitch, 120 * pitch)], 0.12) + tone([0], 0.08, "noise", 0.2))
    wav(os.path.join(folder, "clear.wav"), tone([523 * pitch, 659 * pitch, 784 * pitch, 1047 * pitch], 0.12, "sine", 0.5))
    wav(os.path.join(folder, "over.wav"), tone([392 * pitch, 330 * pitch, 262 * pitch, (196 * pitch, 150 * pitch)], 0.18))


def menu_sounds(folder):
    wav(os.path.join(folder, "select.wav"), tone([880], 0.05, "sine", 0.4))
    wav(os.path.join(folder, "ok.wav"), tone([660, 990], 0.07, "sine", 0.4))


# --- music ----------------------------------------------------------------------------------


def midi(path, melody, bass, program=80, tempo=140):
    def var(n):
        out = [n & 0x7F]
        n >>= 7
        while n:
            out.insert(0, 0x80 | (n & 0x7F))
            n >>= 7
        return bytes(out)

    events = []  # (tick, order, bytes)
    for channel, notes, velocity in ((0, melody, 90), (1, bass, 70)):
        tick = 0
        for note, length in notes:
            if note:
                events.append((tick, 1, bytes([0x90 | channel, note, velocity])))
                events.append((tick + length * 120 - 10, 0, bytes([0x80 | channel, note, 0])))
            tick += length * 120
    events.sort(key=lambda e: (e[0], e[1]))
    track = b"\x00\xff\x51\x03" + struct.pack(">I", 60000000 // tempo)[1:]
    track += b"\x00" + bytes([0xC0, program]) + b"\x00" + bytes([0xC1, 33])
    last = 0
    for tick, _, data in events:
        track += var(tick - last) + data
        last = tick
    track += b"\x00\xff\x2f\x00"
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, 480) + b"MTrk" + struct.pack(">I", len(track)) + track)


def tune(root, steps, bars=8):
    scale = [0, 2, 4, 5, 7, 9, 11, 12, 14, 16]
    melody, bass = [], []
    for bar in range(bars):
        chord = [0, 5, 3, 4][bar % 4]
        for beat in range(8):
            degree = steps[(bar * 8 + beat) % len(steps)]
            melody.append((root + 12 + scale[(degree + chord) % len(scale)], 1) if degree >= 0 else (0, 1))
        bass += [(root - 12 + scale[chord], 2)] * 4
    return melody, bass


# --- levels ---------------------------------------------------------------------------------

CODES = {".": "00", "S": "01", "#": "02", "^": "03", "B": "04", "W": "05", "G": "06",
         "g": "10", "f": "11", "b": "12", "c": "13", "t": "14"}


def level(w, h, ceiling=False):
    grid = [["."] * w for _ in range(h)]
    for y in range(h):
        for x in range(w):
            if y >= h - 4 or x < 3 or x >= w - 4 or (ceiling and y < 3):
                grid[y][x] = "#"
    return grid


def place(grid, items):
    for ch, cells in items.items():
        for x, y in cells:
            grid[y][x] = ch


def grid_text(grid):
    return "".join("".join(CODES[c] for c in row) + "\r\n" for row in grid)


def header(title, tiles, time, rows, cols, bgm):
    q = lambda s: '"' + s + '"'
    return ",".join([q(title), q("Leapforge demo"), tiles, str(time), "4", str(rows), str(cols),
                     "jump.wav", "stomp.wav", "clear.wav", "over.wav", bgm]) + "\r\n"


def write_game(folder, name, title, grid, time, extension=""):
    text = header(title, "tiles.png", time, len(grid), len(grid[0]), "bgm.mid") + grid_text(grid) + extension
    with open(os.path.join(folder, name), "wb") as f:
        f.write(text.encode("cp932"))


MEADOW = dict(seed=1, sky=(150, 210, 250), sky2=(170, 222, 252), mortar=(120, 90, 60), brick=(170, 120, 70),
              brick2=(200, 150, 100), spike=(200, 200, 210), spike2=(120, 120, 130), flag=(230, 40, 40),
              grass=(40, 150, 50), flower=(240, 110, 170), bush=(50, 140, 60), cloud=(250, 250, 255),
              player=((250, 200, 160), (40, 90, 220), (40, 40, 90), (120, 70, 30)),
              bouncer=((240, 90, 40), (250, 200, 60)), walker=(140, 80, 160))
CAVERNS = dict(seed=2, sky=(40, 36, 52), sky2=(60, 54, 76), mortar=(30, 26, 30), brick=(96, 84, 100),
               brick2=(130, 116, 136), spike=(230, 120, 60), spike2=(160, 60, 30), flag=(80, 220, 120),
               grass=(60, 120, 90), flower=(120, 200, 230), bush=(70, 90, 80), cloud=(90, 84, 110),
               player=((240, 200, 170), (200, 60, 50), (60, 50, 40), (30, 30, 30)),
               bouncer=((100, 200, 240), (230, 250, 255)), walker=(200, 170, 60))
TOWER = dict(seed=3, sky=(200, 190, 170), sky2=(214, 204, 186), mortar=(90, 80, 70), brick=(150, 140, 130),
             brick2=(180, 170, 160), spike=(160, 160, 170), spike2=(90, 90, 100), flag=(60, 80, 220),
             grass=(90, 140, 70), flower=(220, 80, 80), bush=(80, 120, 70), cloud=(236, 232, 220),
             player=((250, 210, 170), (30, 140, 120), (60, 40, 30), (200, 160, 40)),
             bouncer=((220, 60, 120), (255, 200, 220)), walker=(90, 110, 60))


def meadow():
    folder = os.path.join(ROOT, "1-meadow")
    os.makedirs(folder, exist_ok=True)
    tileset(MEADOW, height=64).png(os.path.join(folder, "tiles.png"))
    sounds(folder)
    midi(os.path.join(folder, "bgm.mid"), *tune(60, [0, 2, 4, 2, 4, 5, 4, -1, 2, 4, 7, 4, 2, 0, 1, -1]))
    g = level(40, 12)
    place(g, {"S": [(3, 7)], "G": [(35, 7)], "W": [(11, 7), (21, 7), (30, 7)], "B": [(14, 4), (28, 3)],
              "^": [(16, 7), (25, 7), (26, 7)], "#": [(19, 7), (19, 6), (8, 5), (9, 5), (10, 5), (31, 5), (32, 5)],
              "g": [(5, 7), (13, 7), (28, 7)], "f": [(6, 7), (23, 7)], "b": [(33, 7)],
              "c": [(6, 1), (15, 2), (24, 1), (33, 2)]})
    write_game(folder, "meadow.lfa", "Meadow Run", g, 2400)


def caverns():
    folder = os.path.join(ROOT, "2-caverns")
    os.makedirs(folder, exist_ok=True)
    pic = tileset(CAVERNS, width_tiles=20, height=288)
    # Title picture (0, 64) and options picture (224, 64), 224 x 224 each.
    for ox, label in ((0, "CAVERNS"), (224, "OPTIONS")):
        pic.rect(ox, 64, 224, 224, (24, 20, 34))
        rng = random.Random(ox)
        for _ in range(160):
            pic.set(ox + rng.randrange(224), 64 + rng.randrange(224), (70, 64, 90))
        for x in range(0, 224, 16):
            depth = 10 + (x * 7) % 23
            for y in range(depth):
                pic.rect(ox + x + y // 3, 64 + y, max(1, 16 - 2 * (y // 3)), 1, (60, 52, 70))
        word(pic, ox + (224 - word_width(label, 3)) // 2, 64 + 40, label, (230, 190, 90), 3, (90, 40, 20))
    pic.png(os.path.join(folder, "tiles.png"))
    sounds(folder, pitch=0.8)
    menu_sounds(folder)
    midi(os.path.join(folder, "bgm.mid"), *tune(57, [0, -1, 2, 0, 4, -1, 3, 2, 0, 5, 4, -1, 2, 1, 0, -1]),
         program=48, tempo=110)
    g = level(50, 14, ceiling=True)
    place(g, {"S": [(3, 9)], "G": [(45, 9)], "W": [(10, 9), (18, 9), (27, 9), (36, 9), (41, 9)],
              "B": [(15, 5), (31, 4), (40, 6)], "^": [(13, 9), (22, 9), (23, 9), (33, 9), (39, 9)],
              "#": [(7, 9), (16, 9), (16, 8), (25, 7), (26, 7), (27, 7), (30, 9), (30, 8), (43, 9),
                    (6, 3), (7, 3), (20, 3), (21, 3), (22, 3), (35, 3), (36, 3)],
              "t": [(5, 8), (19, 7), (29, 8), (38, 7), (44, 7)], "b": [(9, 9), (34, 9)], "c": [(12, 3), (28, 3)]})
    palette = [(240, 230, 200), (20, 10, 30), (250, 220, 140), (110, 100, 120), (240, 90, 60), (90, 160, 250),
               (230, 190, 90)]
    ext = "16\r\n1,1\r\n" + "".join("%d,%d,%d\r\n" % c for c in palette) + "5,10,16,10\r\nselect.wav,ok.wav\r\n"
    write_game(folder, "caverns.lfa", "地下洞窟の冒険", g, 3200, ext)


def tower():
    folder = os.path.join(ROOT, "3-tower")
    os.makedirs(folder, exist_ok=True)
    pic = tileset(TOWER, width_tiles=20, height=512)
    ink, grey, mark = (40, 30, 20), (150, 140, 130), (200, 40, 40)
    # Background (0, 64), title panel (224, 64), options panel (224, 288): 224 x 224 each.
    pic.rect(0, 64, 224, 224, (120, 110, 100))
    for row in range(14):
        for col in range(8):
            off = 0 if row % 2 == 0 else 14
            pic.rect(col * 28 + off - 14 + 1, 64 + row * 16 + 1, 26, 14, (160, 150, 136))
    for oy, label, items in ((64, "TOWER", ["START", "LOAD", "OPEN", "OPTION", "EXIT"]),
                             (288, "OPTIONS", ["SOUND", "BGM", "OK"])):
        pic.rect(224, oy, 224, 224, (235, 228, 210))
        pic.rect(224, oy, 224, 4, ink)
        pic.rect(224, oy + 220, 224, 4, ink)
        word(pic, 224 + (224 - word_width(label, 3)) // 2, oy + 20, label, ink, 3)
        for i, item in enumerate(items):
            word(pic, 224 + 70, oy + 80 + 24 * i, item, ink, 2)
        if label == "OPTIONS":
            word(pic, 224 + 150, oy + 80, "ON", mark, 2)
            word(pic, 224 + 150, oy + 104, "ON", mark, 2)
    # Small pictures at x 448 and beyond: cursor arrows, the greyed LOAD, OFF markers.
    def arrow(x, y, c):
        for k in range(8):
            pic.rect(x + k, y + k, 2, 16 - 2 * k, c)
    pic.rect(448, 64, 32, 16, (235, 228, 210))
    arrow(448, 64, ink)
    arrow(464, 64, grey)
    pic.rect(480, 64, 60, 16, (235, 228, 210))
    word(pic, 480, 65, "LOAD", grey, 2)
    pic.rect(544, 64, 40, 16, (235, 228, 210))
    word(pic, 544, 65, "OFF", (60, 60, 200), 2)
    # The cursor on a switch that is off: the panel's row with the arrow and "OFF" for "ON".
    for sy, item in ((96, "SOUND"), (112, "BGM")):
        pic.rect(448, sy, 140, 16, (235, 228, 210))
        arrow(448, sy, ink)
        word(pic, 468, sy + 1, item, ink, 2)
        word(pic, 548, sy + 1, "OFF", (60, 60, 200), 2)
    pic.png(os.path.join(folder, "tiles.png"))
    sounds(folder, pitch=1.2)
    menu_sounds(folder)
    midi(os.path.join(folder, "bgm.mid"), *tune(62, [4, 2, 0, 2, 4, 4, 4, -1, 2, 2, 2, -1, 4, 7, 7, -1]),
         program=19, tempo=100)
    title = [(0, 64, 0, 0, 224, 224), (224, 64, 0, 0, 224, 224)]
    y = lambda i: 80 + 24 * i - 1
    cursors = [(448, 64, 50, y(0), 16, 16), (480, 64, 294 - 224, y(1), 60, 16), (464, 64, 50, y(1), 16, 16),
               (448, 64, 50, y(1), 16, 16), (448, 64, 50, y(2), 16, 16), (448, 64, 50, y(3), 16, 16),
               (448, 64, 50, y(4), 16, 16)]
    # 11 and 14 (cursor on a switch that is off) differ from 12 and 15 (on), so a toggle shows.
    options = [(224, 288, 0, 0, 224, 224), (544, 64, 150, y(0), 40, 16), (448, 96, 50, y(0), 140, 16),
               (448, 64, 50, y(0), 16, 16), (544, 64, 150, y(1), 40, 16), (448, 112, 50, y(1), 140, 16),
               (448, 64, 50, y(1), 16, 16), (448, 64, 50, y(2), 16, 16)]
    rects = title + cursors + options
    assert len(rects) == 17
    g = level(16, 30)
    platforms = [(23, 3, 6), (20, 8, 11), (17, 3, 6), (14, 8, 11), (11, 3, 6), (8, 8, 11), (5, 3, 6)]
    for row, a, b in platforms:
        for x in range(a, b + 1):
            g[row][x] = "#"
    place(g, {"S": [(3, 25)], "G": [(4, 4)], "W": [(9, 25), (10, 19), (4, 16)], "B": [(7, 21), (6, 12), (9, 6)],
              "^": [(11, 25), (3, 10)], "t": [(7, 24), (10, 13), (5, 7)], "f": [(4, 22)], "g": [(9, 7)]})
    # The custom block keeps the default palette and physics and brings the menu sounds.
    palette = [(255, 255, 255), (0, 0, 0), (255, 255, 255), (128, 128, 128), (255, 0, 0), (0, 0, 255),
               (100, 100, 100)]
    ext = ("16\r\n1,2\r\n" + "".join("%d,%d,%d\r\n" % c for c in palette) + "4,10,15,10\r\nselect.wav,ok.wav\r\n" +
           "Skin\r\n") + "".join("%d,%d,%d,%d,%d,%d\r\n" % r for r in rects)
    write_game(folder, "tower.lfa", "Tower Climb", g, 3600, ext)


if __name__ == "__main__":
    meadow()
    caverns()
    tower()
