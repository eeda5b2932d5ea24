#!/usr/bin/python3
"""Writes the seed files of the measurement fuzz targets (spk, frq, mls, crp, dat) into corpus/<name>/.

Run from anywhere: /usr/bin/python3 fuzz/corpus/make_measurement_seeds.py
"""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def write(name, file_name, data):
    folder = os.path.join(HERE, name)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, file_name), "wb") as f:
        f.write(data)


def spk(n, rate, channels, text=b""):
    header = struct.pack("<id", n, rate) + b"\0\0" + bytes([len(channels)])
    header += text
    header = header.ljust(256, b"\0")[:256]
    body = b""
    for values in channels:
        body += struct.pack("<%df" % n, *[v.real for v in values])
        body += struct.pack("<%df" % n, *[v.imag for v in values])
    return header + body


def ramp(n, scale):
    return [complex(scale * k + 0.25, -0.5 * k) for k in range(n)]


write("spk", "two_channels.spk", spk(5, 48000.0, [ramp(5, 1.0), ramp(5, -2.0)]))
write("spk", "empty_bins.spk", spk(0, 44100.0, [[], []]))
write("spk", "foreign_header.spk", spk(9, 96000.0, [ramp(9, 0.5)], b"\x01" + b"other writer" * 10))

frq = struct.pack("<ifi", -17186, 0.0234375, 16)
frq += b"".join(struct.pack("<ff", k * 1.5, -k * 0.5) for k in range(16))
write("frq", "sixteen_bins.frq", frq)
write("frq", "short.frq", frq[:40])


def mls(size, rate, records):
    data = bytearray(956)
    struct.pack_into("<IH", data, 808, size, rate)
    for r in range(records):
        data += struct.pack("<%df" % (2 * size), *([0.0] * (2 * size)))
        data += struct.pack("<%df" % size, *[r + j * 0.1 for j in range(size)])
        data += struct.pack("<%df" % size, *[r - j * 0.1 for j in range(size)])
    return bytes(data)


write("mls", "size16.mls", mls(16, 48000, 1))
write("mls", "size32_two.mls", mls(32, 44100, 2))


def crp(size, rate, window_type, start, stop, channels):
    data = bytearray(1110)
    struct.pack_into("<IIIBII", data, 824, 0, size, rate, window_type, start, stop)
    for c in range(channels):
        samples = [math.exp(-j / 8.0) * math.sin(0.7 * j + c) for j in range(size)]
        data += struct.pack("<%df" % size, *samples)
    return bytes(data)


write("crp", "rect64.crp", crp(64, 48000, 0, 0, 64, 1))
write("crp", "halfhann64.crp", crp(64, 48000, 1, 0, 50, 2))
write("crp", "halfhann96.crp", crp(96, 44100, 1, 2, 90, 1))


def dat(selector, v_step, h_step, frequencies, meridians):
    h_angles = 180 // h_step + 1
    count = 2 * meridians * h_angles * frequencies
    prefix = bytes([selector, v_step // 2, h_step, frequencies])
    return prefix + struct.pack("<%df" % count, *[0.5 + 0.01 * i for i in range(count)])


write("dat", "quarter_90_90.bin", dat(0, 90, 90, 4, 2))
write("dat", "half_90_60.bin", dat(1, 90, 60, 3, 3))
write("dat", "full_180_90.bin", dat(2, 180, 90, 4, 2))
