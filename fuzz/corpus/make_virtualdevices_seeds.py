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


def controller_info(cid):
    return bytes([1]) + bytes(6) + cid.ljust(23, b"\x00") + struct.pack("<H", 36)


def controller_seed(device):
    """Installs a one-gain controller on input 0, moves the gain, bypasses it, reads and erases it."""
    cid = b"fz"
    info = controller_info(cid)
    control = b"g".ljust(24, b"\x00") + bytes([0, 1, 0, 0]) + bytes([1, 0, 0, 0, 0, 0, 0, 0])
    definition = control + b"Fuzz".ljust(32, b"\x00") + struct.pack("<I", 0xFF123456)
    transfer = bytes([0, 0]) + cid.ljust(23, b"\x00") + bytes([0, 0])
    return (cmd(device, 13, 2, struct.pack("<I", len(definition)) + bytes(2) + info, definition)
            + cmd(device, 14, 0, transfer + b"\x00" + struct.pack("<H", 860))
            + cmd(device, 14, 0, bytes([2]) + transfer[1:] + b"\x01")
            + cmd(device, 3, 1, word(2, 0, 0, 0))
            + cmd(device, 16, 1, bytes(2) + info)
            + cmd(device, 15, 0, bytes(2) + info))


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
    "amp2_controllers": controller_seed(0),
    "jov_controllers": controller_seed(2),
    "bsa_recall": cmd(1, 4, 0, word(0, 0, 255, 0)) + cmd(1, 6, 1, word(0, 0, 255, 0)),
}
out = os.path.join(HERE, "virtualdevices")
os.makedirs(out, exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)
