#!/usr/bin/python3
"""Writes the seed inputs of v1blocktransfer_fuzz: a mode byte (odd: the program sends a payload of the
following 16-bit LE length, even: it receives), then records of (control byte, 16-bit LE length,
message). Control bit 0 stamps the command's sequence number on a response."""
import os
import struct

BLOCK_HEADER = bytes.fromhex("DEADBABE0815FF")
UID = 0x1234


def record(message, control=0):
    return struct.pack("<BH", control, len(message)) + message


def blocktx(mask):
    return struct.pack("<HQH", 0xFEDC, mask, 0)


def block(no, data):
    return BLOCK_HEADER + bytes([no]) + data


def response(status=0xC000):
    return struct.pack("<HHIHBB", 1, status, UID, 0, 0, 0)


def receive(records):
    return b"\x00\x00\x00" + b"".join(records)


def send(size, records):
    return b"\x01" + struct.pack("<H", size) + b"".join(records)


def data(n, start=0):
    return bytes((start + 7 * i) & 0xFF for i in range(n))


SEEDS = {
    "receive3": receive([record(blocktx(0b111))]
                        + [record(block(i, data(504 if i < 2 else 100, i))) for i in (2, 0, 1)]
                        + [record(response(), 1)]),
    "receiveEmpty": receive([record(blocktx(0)), record(response(), 1)]),
    "receiveHostile": receive([record(blocktx(0b11)), record(block(5, data(10))), record(block(0, data(700))),
                               record(block(1, data(12)), 2), record(blocktx(1 << 63)), record(block(0, data(504)))]),
    "receiveResend": receive([record(blocktx(0b1), 4), record(block(0, data(3)), 4), record(response(), 1)]),
    "send1000": send(1000, [record(blocktx(0b11)), record(blocktx(0b10)), record(blocktx(0b10), 2),
                            record(blocktx(0)), record(response(), 1)]),
    "send504": send(504, [record(blocktx(0b10)), record(blocktx(1 << 40), 8), record(blocktx(0))]),
    "sendOversized": send(32257, [record(blocktx(0b1), 4), record(response(), 17), record(blocktx(0b1))]),
}

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "v1blocktransfer")
os.makedirs(here, exist_ok=True)
for name, seed in SEEDS.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(seed)
