#!/usr/bin/python3
"""Seeds for imagecontainer_fuzz: well-formed little-endian images with a header, a band limiter as
device block, its biquads, a name block and address/index pairs, plus an input priority record."""
import os
import struct

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "imagecontainer")
os.makedirs(out, exist_ok=True)


def header(self_address, size, name, group, device, n_biquads_out):
    h = struct.pack("<IIIIIIIi", self_address, size - 60, 1, 0, name, group, device, 6500)
    h += bytes(12) + struct.pack("<HBBHH", 0, 0, 0, 0, 0x8000)
    h += bytes([2, n_biquads_out, 0, 0, 2, 4, 1, 4])
    assert len(h) == 60
    return h


def image(self_address):
    base = self_address
    body = bytearray()
    # address/index pairs behind the header
    pairs = struct.pack("<IiIiIi", base + 100, 0, base + 100, 3, base + 0xFFFF, 1)
    body += pairs
    device_offset = 60 + len(body)
    biquads_offset = device_offset + 12
    body += struct.pack("<IHHHBB", base + biquads_offset, 100, 250, 1234, 0x80 | (2 << 5) | 0x08, 0)
    for i in range(4):
        body += struct.pack("<IHHHH", 800, 0xD400, 770, 2000 + i, 0)
    name_offset = 60 + len(body)
    body += b"Stage left".ljust(24, b"\0")
    size = 60 + len(body)
    return header(base, size, base + name_offset, 0, base + device_offset, 4) + bytes(body)


with open(os.path.join(out, "plain_image"), "wb") as f:
    f.write(image(0))
with open(os.path.join(out, "relocated_image"), "wb") as f:
    f.write(image(0x1000))
with open(os.path.join(out, "header_only"), "wb") as f:
    f.write(header(0, 60, 0, 0, 0, 0))
entry = struct.pack("<HBBBBH", 1200, 3, 0, 7, 0, 9000)
with open(os.path.join(out, "input_priority_record"), "wb") as f:
    f.write(bytes([3, 4, 0, 0, 8, 66]) + entry + bytes(56))
