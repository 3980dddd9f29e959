#!/usr/bin/env python3
"""Draws the star's emoji faces (Emoji0.png happy, then one per fear level)
as small RGBA PNGs. Standard library only; run from anywhere."""
import math
import os
import struct
import zlib

SIZE = 96
HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(path, pixels):
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)

    def chunk(tag, data):
        c = tag + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def face(fill, brows, mouth, sweat=False, tears=False):
    """mouth: ('smile'|'flat'|'frown'|'open', size)."""
    c = SIZE / 2
    r = SIZE / 2 - 3
    img = [[0, 0, 0, 0] * SIZE for _ in range(SIZE)]

    def put(x, y, col):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            img[y][4 * x:4 * x + 4] = col

    dark = [60, 35, 20, 255]
    for y in range(SIZE):
        for x in range(SIZE):
            d = math.hypot(x + 0.5 - c, y + 0.5 - c)
            if d <= r:
                put(x, y, dark if d > r - 3 else fill)
    # eyes: white with a dark pupil, bigger when more afraid
    eye_r = 7 + brows
    for ex in (c - 16, c + 16):
        ey = c - 10
        for y in range(SIZE):
            for x in range(SIZE):
                d = math.hypot(x - ex, y - ey)
                if d <= eye_r:
                    put(x, y, [255, 255, 255, 255])
                if d <= 4:
                    put(x, y, dark)
    # raised brows above the eyes for fear
    if brows > 0:
        for i in range(-9, 10):
            for t in range(3):
                for side in (-1, 1):
                    x = int(c + side * 16 + i)
                    y = int(c - 10 - eye_r - 4 - t + side * i * 0.25 * brows)
                    put(x, y, dark)
    kind, size = mouth
    my = c + 18
    for y in range(SIZE):
        for x in range(SIZE):
            dx, dy = x - c, y - my
            if kind == "smile" and abs(dx) <= 18 and abs(dy + (dx * dx) / 40 - 6) <= 2.2:
                put(x, y, dark)
            elif kind == "flat" and abs(dx) <= 14 and abs(dy) <= 2:
                put(x, y, dark)
            elif kind == "frown" and abs(dx) <= 16 and abs(dy - (dx * dx) / 40 + 3) <= 2.2:
                put(x, y, dark)
            elif kind == "open" and (dx / (10 + size)) ** 2 + (dy / (6 + size)) ** 2 <= 1:
                put(x, y, dark if (dx / (10 + size)) ** 2 + (dy / (6 + size)) ** 2 > 0.55 else [150, 20, 30, 255])
    if sweat:
        for y in range(SIZE):
            for x in range(SIZE):
                if math.hypot(x - (c + 33), y - (c - 20)) <= 5 or (abs(x - (c + 33)) < 4 - (c - 26 - y) * 0.5 and c - 32 < y < c - 20):
                    put(x, y, [90, 170, 255, 255])
    if tears:
        for side in (-1, 1):
            for y in range(int(c - 2), int(c + 14)):
                for x in range(int(c + side * 16 - 3), int(c + side * 16 + 3)):
                    put(x, y, [90, 170, 255, 255])
    return img


FACES = [
    face([255, 214, 60, 255], 0, ("smile", 0)),                     # happy
    face([255, 214, 60, 255], 0, ("flat", 0)),                      # uneasy
    face([255, 190, 60, 255], 1, ("frown", 0), sweat=True),         # worried
    face([255, 160, 70, 255], 2, ("open", 0), sweat=True),          # scared
    face([250, 120, 80, 255], 3, ("open", 3), sweat=True, tears=True),  # terrified
    face([240, 90, 90, 255], 4, ("open", 6), sweat=True, tears=True),   # screaming
]

if __name__ == "__main__":
    for i, img in enumerate(FACES):
        write_png(os.path.join(HERE, "Emoji%d.png" % i), img)
