#!/usr/bin/env python3
"""Draws the marks of the fans that are crowding the star: the ring laid on
the ground under each (Ring.png: a white rim around a bright red band, so
that it reads on the red carpet, and a faint red disc inside) and the arrow
over each head (Arrow.png: a red triangle pointing down, rimmed in white),
which shows above the star and her bodyguard when the fan stands behind
them. Standard library only; run from anywhere."""
import math
import os
import struct
import zlib

SIZE = 128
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


def coverage(d, inner, outer):
    """How much of a pixel at distance d lies between the two radii (1 px soft edges)."""
    return max(0.0, min(1.0, d - inner + 0.5)) * max(0.0, min(1.0, outer - d + 0.5))


def ring():
    c = SIZE / 2
    r = SIZE / 2 - 2
    white, red, inside = (255, 255, 255), (255, 30, 25), (255, 40, 30)
    img = [[0, 0, 0, 0] * SIZE for _ in range(SIZE)]
    for y in range(SIZE):
        for x in range(SIZE):
            d = math.hypot(x + 0.5 - c, y + 0.5 - c)
            layers = [  # (colour, opacity, share of the pixel), outside in
                (white, 1.0, coverage(d, r - 8, r)),
                (red, 1.0, coverage(d, r - 26, r - 8)),
                (white, 1.0, coverage(d, r - 30, r - 26)),
                (inside, 0.35, coverage(d, -1, r - 30)),
            ]
            share = sum(cov for _, _, cov in layers)
            if share <= 0:
                continue
            rgb = [sum(col[i] * cov for col, _, cov in layers) / share for i in range(3)]
            a = min(1.0, sum(op * cov for _, op, cov in layers))
            img[y][4 * x:4 * x + 4] = [int(round(v)) for v in rgb] + [int(round(a * 255))]
    return img


def inside_triangle(x, y, grow):
    """Whether (x, y) lies in the down-pointing triangle, grown by `grow` pixels."""
    top, bottom, half = 14 - grow, SIZE - 14 + grow * 2, SIZE / 2 - 10 + grow
    if y < top or y > bottom:
        return False
    w = half * (bottom - y) / (bottom - top)
    return abs(x - SIZE / 2) <= w


def arrow():
    img = [[0, 0, 0, 0] * SIZE for _ in range(SIZE)]
    for y in range(SIZE):
        for x in range(SIZE):
            # 4x4 samples per pixel for smooth edges
            rim = red = 0
            for sy in range(4):
                for sx in range(4):
                    px, py = x + (sx + 0.5) / 4, y + (sy + 0.5) / 4
                    if inside_triangle(px, py, 0):
                        red += 1
                    elif inside_triangle(px, py, 7):
                        rim += 1
            n = rim + red
            if n == 0:
                continue
            rgb = [(255 * rim + c * red) / n for c in (255, 30, 25)]
            img[y][4 * x:4 * x + 4] = [int(round(v)) for v in rgb] + [int(round(255 * n / 16))]
    return img


if __name__ == "__main__":
    write_png(os.path.join(HERE, "Ring.png"), ring())
    write_png(os.path.join(HERE, "Arrow.png"), arrow())
