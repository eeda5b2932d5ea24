#!/usr/bin/python3
"""Writes the seed inputs of v2blocktransfer_fuzz: records of (control byte, 16-bit LE length, message)
after one leading byte (odd: the engine uploads, even: it receives). Control bit 0 stamps the in-flight
command's sequence number, so the seeds leave it 0."""
import os
import struct

RES, EXP, REQ, ERR, BLS, BLO, WAI, NTF, ANS = range(9)
UID = 0x1234


def msg(flags, payload=b"", action=0, msg_type=6):
    status = sum(1 << f for f in flags)
    return struct.pack("<BBHIHBB", msg_type, 1, status, UID, 0, 0, action) + payload


def record(message, control=1):
    return struct.pack("<BH", control, len(message)) + message


def block(no, count, data=b""):
    return struct.pack("<HH", no, count) + data


def receive(size, blocks, control=1):
    out = b"\x00" + record(msg([RES, EXP, BLS], struct.pack("<I", size)), control)
    for no, count, data in blocks:
        out += record(msg([RES, EXP, BLO], block(no, count, data)), control)
    return out


def upload(requests, control=1):
    out = b"\x01"
    for no in requests:
        out += record(msg([RES, EXP, BLO], block(no, 3)), control)
    return out + record(msg([RES]), control)


seeds = {
    "receive_empty": receive(0, []),
    "receive_one": receive(100, [(0, 1, bytes(range(100)))]),
    "receive_three": receive(1100, [(0, 3, b"a" * 512), (2, 3, b"c" * 76), (1, 3, b"b" * 512), (2, 3, b"c" * 76)]),
    "receive_changed_count": receive(600, [(0, 2, b"a" * 512), (1, 5, b"b" * 88)]),
    "receive_wait_then_cancel": b"\x00"
    + record(msg([RES, EXP, WAI], b"\x00\x00\x2c\x01"))
    + record(msg([RES, EXP, BLS], struct.pack("<I", 5000)), 1 | 4)
    + record(msg([RES, EXP, BLO], block(0, 10, b"z" * 512)), 1 | 8),
    "upload_all": upload([0, 1, 2, 3]),
    "upload_repeat_timeout": upload([0, 0, 1], 1 | 4),
    "notifications": b"\x00"
    + record(msg([RES, NTF], action=0, msg_type=10), 2)
    + record(msg([RES, NTF], action=2, msg_type=10), 2)
    + record(msg([RES], action=2), 1 | 2 | 16),
}

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "v2blocktransfer")
os.makedirs(here, exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)
