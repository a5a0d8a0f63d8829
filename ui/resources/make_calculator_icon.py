#!/usr/bin/env python3
"""Draws the window's 32 x 32 calculator icon (24-bit RGB PNG).

A pale blue body with a dark outline, a display at the top, four rows of
keys and one orange key. Run it again to write calculator.png beside it.
"""
import os
import struct
import zlib

SIZE = 32
BACK = (192, 192, 192)       # shows only in the rounded corners
OUTLINE = (40, 60, 100)
BODY = (170, 205, 240)       # pale blue
BODY_LIGHT = (205, 228, 250)
DISPLAY = (200, 220, 190)
DISPLAY_EDGE = (60, 70, 60)
DIGITS = (40, 50, 40)
KEY = (245, 248, 252)
KEY_EDGE = (90, 110, 140)
ORANGE = (250, 140, 30)
ORANGE_EDGE = (170, 80, 10)

pixels = [[BACK for _ in range(SIZE)] for _ in range(SIZE)]


def rect(x0, y0, x1, y1, colour):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            pixels[y][x] = colour


def frame(x0, y0, x1, y1, colour):
    for x in range(x0, x1 + 1):
        pixels[y0][x] = colour
        pixels[y1][x] = colour
    for y in range(y0, y1 + 1):
        pixels[y][x0] = colour
        pixels[y][x1] = colour


# Body with cut corners.
rect(3, 1, 28, 30, BODY)
rect(4, 2, 27, 3, BODY_LIGHT)
frame(3, 1, 28, 30, OUTLINE)
for x, y in ((3, 1), (28, 1), (3, 30), (28, 30)):
    pixels[y][x] = BACK

# Display showing "0" twice after a "1".
rect(6, 4, 25, 10, DISPLAY)
frame(6, 4, 25, 10, DISPLAY_EDGE)
rect(14, 6, 14, 8, DIGITS)
for x0 in (17, 21):
    frame(x0, 6, x0 + 2, 8, DIGITS)

# Four rows of four keys; the bottom right one is orange.
for row in range(4):
    for col in range(4):
        x0 = 6 + col * 5
        y0 = 13 + row * 4
        fill, edge = (ORANGE, ORANGE_EDGE) if (row, col) == (3, 3) else (KEY, KEY_EDGE)
        rect(x0, y0, x0 + 3, y0 + 2, fill)
        frame(x0, y0, x0 + 3, y0 + 2, edge)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in pixels)
png = (b"\x89PNG\r\n\x1a\n"
       + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0))
       + chunk(b"IDAT", zlib.compress(raw, 9))
       + chunk(b"IEND", b""))
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "calculator.png"), "wb") as out:
    out.write(png)
