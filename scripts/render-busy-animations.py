#!/usr/bin/python3
"""Draws the busy animations, resources/icons/minibusy.gif (16 x 16 px, for table cells) and
resources/icons/busy.gif (48 x 48 px, for overlays): a ring of eight dots of which one is bright and
the others fade behind it, turning one dot per frame, endlessly. Light grey on transparent, for the
program's dark windows. Written with the standard library only (GIF has no writer in Qt).

Run from the repository root: scripts/render-busy-animations.py
"""
import math
import struct

DOTS = 8
FRAME_DELAY_CS = 8  # 80 ms per frame, a turn in 0.64 s
SUPER = 4
# Palette index 0 is transparent; index 1 + k is the dot k steps behind the bright one.
PALETTE = [(0, 0, 0)] + [(round(235 - 150 * k / (DOTS - 1)),) * 3 for k in range(DOTS)]
PALETTE += [(0, 0, 0)] * (16 - len(PALETTE))
MIN_CODE_SIZE = 4  # 16 palette entries

# name: (size in px, ring radius, dot radius)
ANIMATIONS = {
    "minibusy": (16, 5.6, 1.7),
    "busy": (48, 17.0, 4.2),
}


def frame(size, ring, dot, step):
    """Palette indices, row by row: a pixel belongs to a dot when most of it is covered."""
    centres = []
    for d in range(DOTS):
        angle = 2 * math.pi * d / DOTS - math.pi / 2
        centres.append((size / 2 + ring * math.cos(angle), size / 2 + ring * math.sin(angle)))
    pixels = []
    for py in range(size):
        for px in range(size):
            index = 0
            for d, (cx, cy) in enumerate(centres):
                hits = sum(1 for sy in range(SUPER) for sx in range(SUPER)
                           if (px + (sx + 0.5) / SUPER - cx) ** 2 + (py + (sy + 0.5) / SUPER - cy) ** 2 <= dot * dot)
                if hits * 2 >= SUPER * SUPER:
                    index = 1 + (step - d) % DOTS
            pixels.append(index)
    return pixels


def lzw_literal(pixels):
    """LZW data that sends every pixel as its own code and clears the table before it would need wider
    codes: a little larger than real compression, but every decoder reads it the same way."""
    clear, end = 1 << MIN_CODE_SIZE, (1 << MIN_CODE_SIZE) + 1
    width = MIN_CODE_SIZE + 1
    run = clear - 2  # codes after a clear before the decoder's table reaches 1 << width
    codes = []
    for i, p in enumerate(pixels):
        if i % run == 0:
            codes.append(clear)
        codes.append(p)
    codes.append(end)
    bits = 0
    nbits = 0
    out = bytearray()
    for code in codes:
        bits |= code << nbits
        nbits += width
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8
    if nbits:
        out.append(bits)
    blocks = bytearray([MIN_CODE_SIZE])
    for i in range(0, len(out), 255):
        chunk = out[i:i + 255]
        blocks += bytes([len(chunk)]) + chunk
    return bytes(blocks + b"\x00")


def gif(size, ring, dot):
    data = bytearray(b"GIF89a")
    data += struct.pack("<HHBBB", size, size, 0xF0 | (MIN_CODE_SIZE - 1), 0, 0)
    data += b"".join(bytes(c) for c in PALETTE)
    data += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop for ever
    for step in range(DOTS):
        # Graphic control: restore to background after the frame, index 0 transparent.
        data += b"\x21\xF9\x04" + struct.pack("<BHB", 0x09, FRAME_DELAY_CS, 0) + b"\x00"
        data += b"\x2C" + struct.pack("<HHHHB", 0, 0, size, size, 0)
        data += lzw_literal(frame(size, ring, dot, step))
    data += b"\x3B"
    return bytes(data)


for name, (size, ring, dot) in ANIMATIONS.items():
    with open("resources/icons/%s.gif" % name, "wb") as out:
        out.write(gif(size, ring, dot))
