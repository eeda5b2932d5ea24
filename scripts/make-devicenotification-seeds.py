#!/usr/bin/python3
"""Writes the seeds of the devicenotification fuzz target into fuzz/corpus/devicenotification and
tests/data/fuzz/devicenotification. Input layout: device family byte (odd: type 176), length of the
stored extension block, the block, then the notification payload."""
import os
import struct

STORED = bytes.fromhex("01040100" "030620030000" "0542") + bytes(64)
RECORD = bytearray(68)
RECORD[0:2] = struct.pack("<H", 176)
RECORD[32:35] = b"Amp"

SEEDS = {
    "record_and_extension": bytes([1, len(STORED)]) + STORED + bytes(2) + bytes(RECORD)
    + bytes.fromhex("01040300" "030684030100"),
    "extension_only": bytes([1, len(STORED)]) + STORED + bytes.fromhex("0100")
    + bytes.fromhex("01040300" "030684030100" "0a0e070000000000000000000000"),
    "identity_and_resources": bytes([1, len(STORED)]) + STORED + bytes.fromhex("0100")
    + bytes.fromhex("021205000000b0004d000900000000000000") + bytes.fromhex("0542") + bytes(64),
    "record_cut_short": bytes([1, 4]) + STORED[:4] + bytes(2) + bytes(RECORD)[:40],
}

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
for folder in ("fuzz/corpus/devicenotification", "tests/data/fuzz/devicenotification"):
    os.makedirs(os.path.join(root, folder), exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(root, folder, name), "wb") as f:
            f.write(data)
