#!/usr/bin/python3
"""Draws the plots' legend icon, resources/icons/legendicon.png: three legend entries, each a line
sample and a text bar, white on transparent (the icon widget tints it). 16 x 16 px, 4 x 4 supersampled.

Run from the repository root: scripts/render-legend-icon.py
"""
import struct
import zlib

SIZE = 16
SUPER = 4
# (x, y, width, height) in pixels.
RECTS = [(1, 2.5, 4, 2), (7, 3, 8, 1), (1, 7, 4, 2), (7, 7.5, 8, 1), (1, 11.5, 4, 2), (7, 12, 8, 1)]


def coverage(px, py):
    hits = 0
    for sy in range(SUPER):
        for sx in range(SUPER):
            x = px + (sx + 0.5) / SUPER
            y = py + (sy + 0.5) / SUPER
            if any(rx <= x < rx + rw and ry <= y < ry + rh for rx, ry, rw, rh in RECTS):
                hits += 1
    return round(255 * hits / (SUPER * SUPER))


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


rows = b"".join(b"\x00" + b"".join(bytes((255, 255, 255, coverage(x, y))) for x in range(SIZE)) for y in range(SIZE))
png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
       + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
with open("resources/icons/legendicon.png", "wb") as out:
    out.write(png)
