#!/usr/bin/python3
"""Writes command sequences as seeds for virtualdevices_fuzz.

Each command: device (0 logical-channel, 1 beam-steering, 2 Jov module), message type, header flags (bit 0 REQ,
bit 1 BLS), length of the message data, the message data, 16-bit length of the block data, the block
data. The seeds reach each handler once with a well-formed request."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def cmd(device, msg_type, flags, msg, payload=b""):
    return bytes([device, msg_type, flags, len(msg)]) + msg + struct.pack("<H", len(payload)) + payload


def word(crt, second, position, bank):
    return bytes([crt, second, position, bank])


live_mute = bytes([0, 0, 1, 0, 2, 0, 0, 0, 0, 0, 0, 0]) + struct.pack("<I", 1)
seeds = {
    "amp2_reads": cmd(0, 2, 1, word(0, 0, 0, 0)) + cmd(0, 3, 1, word(0, 3, 0, 0)) + cmd(0, 4, 1, word(0, 0, 0, 0))
    + cmd(0, 3, 1, word(0x20, 0, 0, 0)),
    "amp2_mapping": cmd(0, 3, 2, struct.pack("<I", 16) + word(0x48, 0, 0, 0),
                        b"\x04\x07\x00\x00\x01\x01" + b"brand\x00\x00\x00\x00\x00" + b"Brand".ljust(32, b"\x00")),
    "amp2_live": cmd(0, 1, 0, live_mute) + cmd(0, 9, 0, bytes([0, 0, 0x2c, 1, 5, 0, 0, 0])),
    "amp2_extension": cmd(0, 2, 0, b"\x01\x00" + b"\x0a\x0e\x0f\x00\x00\x00" + bytes(range(8))),
    "amp2_erase": cmd(0, 7, 0, word(1, 0, 0, 0)) + cmd(0, 5, 0, word(1, 0, 3, 0)) + cmd(0, 7, 0, word(0, 0, 0, 0)),
    "bsa_mapping": cmd(1, 3, 2, struct.pack("<I", 22) + word(0x48, 0, 0, 0),
                       b"\x04\x02\x00\x00" + b"\x07\x01\x00\x00\x00\x00" * 3) + cmd(1, 4, 0, word(4, 0, 0, 0)),
    "bsa_device_data": cmd(1, 2, 0, b"\x00\x00" + bytes(68)) + cmd(1, 3, 1, word(0, 1, 0, 0)),
    "jov_reads": cmd(2, 2, 1, word(0, 0, 0, 0)) + cmd(2, 3, 1, word(2, 0, 0, 0)) + cmd(2, 4, 1, word(0, 0, 0, 0)),
    "jov_device_data": cmd(2, 2, 0, b"\x01\x00" + b"\x01\x04\x02\x00" + b"\x03\x06\x10\x02\x00\x00")
    + cmd(2, 9, 0, bytes([0, 0, 0x2c, 1, 0, 0, 0, 0])) + cmd(2, 1, 0, live_mute),
    "bsa_recall": cmd(1, 4, 0, word(0, 0, 255, 0)) + cmd(1, 6, 1, word(0, 0, 255, 0)),
}
out = os.path.join(HERE, "virtualdevices")
os.makedirs(out, exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)
