#!/usr/bin/python3
"""Writes serial-line byte streams as seeds for slipdecoder_fuzz: UDP datagrams in SLIP frames,
valid and damaged (short, other port, wrong length, bad checksum, escapes, stray bytes)."""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "slipdecoder")
END, ESC = 0xC0, 0xDB


def ones_complement_sum(b):
    if len(b) % 2:
        b += b"\0"
    s = sum(struct.unpack(">%dH" % (len(b) // 2), b))
    while s > 0xFFFF:
        s = (s & 0xFFFF) + (s >> 16)
    return s


def datagram(data, src=5001, dst=5002, length=None, checksum=None):
    d = struct.pack(">HHHH", src, dst, 8 + len(data) if length is None else length, 0) + data
    if checksum is None:
        c = ~ones_complement_sum(d) & 0xFFFF
        checksum = c or 0xFFFF
    return d[:6] + struct.pack(">H", checksum) + d[8:]


def frame(d):
    out = bytearray([END])
    for x in d:
        out += bytes([ESC, 0xDC]) if x == END else bytes([ESC, 0xDD]) if x == ESC else bytes([x])
    return bytes(out + bytes([END]))


header = bytes([0x02, 0x01, 0x01, 0x00]) + struct.pack("<IHBB", 0x00C0FFEE, 0x1234, 0, 0)
seeds = {
    "answer": frame(datagram(header)),
    "escapes": frame(datagram(header + bytes([END, ESC, END, 0, ESC]))),
    "zero_checksum": frame(datagram(header, checksum=0)),
    "bad_checksum": frame(datagram(header, checksum=0x1234)),
    "other_port": frame(datagram(header, dst=5001)),
    "wrong_length": frame(datagram(header, length=99)),
    "short": bytes([END]) + b"1234567" + bytes([END, END]),
    "esc_other": bytes([END, ESC, 0x41]) + datagram(header)[:8] + bytes([END]),
    "two_frames_and_noise": b"noise" + frame(datagram(b"\x01")) + frame(datagram(header)) + bytes([ESC]),
    # Longer than any datagram: dropped up to its END, then the next frame counts.
    "overlong": bytes([END]) + b"x" * 65536 + frame(datagram(header)),
}
os.makedirs(HERE, exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)
