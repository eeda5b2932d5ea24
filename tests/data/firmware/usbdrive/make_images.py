#!/usr/bin/env python3
"""Writes the USB-drive update's image fixtures: images whose first eight little-endian 32-bit words add
up to 0 modulo 2**32 (good) or not (bad), and the same good image behind an SFWU header."""
import struct
from pathlib import Path

here = Path(__file__).resolve().parent
words = [0x12345678, 0x9ABCDEF0, 0x0F0F0F0F, 0xFFFFFFFF, 0x00000001, 0x7FFFFFFF, 0x80000000]
words.append((-sum(words)) % 2**32)
assert sum(words) % 2**32 == 0
body = bytes(range(256)) * 2
good = struct.pack("<8I", *words) + body
bad = struct.pack("<8I", *words[:7], (words[7] + 1) % 2**32) + body
(here / "good.bin").write_bytes(good)
(here / "bad.bin").write_bytes(bad)
(here / "short.bin").write_bytes(good[:31])
(here / "good.sfwu").write_bytes(b")JOV)FWU" + good)
(here / "encrypted.sfwu").write_bytes(b")JOV)FWE" + good)
