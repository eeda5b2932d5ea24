#!/usr/bin/python3
"""Writes minimal Jov preset images (types 6500, 6401, 6501) as seeds for jovmapper_fuzz.

The layout follows the image format: header, device record, input and output records, power limiter,
hardware outputs, EQ, filter, crossover and band limiter slots, name and FIR area."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def image(type_id, n_in, n_out, n_hw, limiters, fir=0, version=4):
    bi, f = 20, 3
    dev = 60
    inputs = dev + 52
    outputs = inputs + 28 * n_in
    power = outputs + 60 * n_out
    hw = power + 8
    in_eq = hw + 4 * n_hw
    out_eq = in_eq + 12 * bi * n_in
    filters = out_eq + 384 * n_out
    xo = filters + 8 * f * n_out
    peak = xo + 16 * n_out
    rms = peak + 12 * limiters * n_out
    peak_bq = rms + 12 * limiters * n_out
    rms_bq = peak_bq + 12 * limiters * n_out
    name = rms_bq + 12 * limiters * n_out
    fir_area = name + 24
    size = fir_area + 4 * fir * n_out
    b = bytearray(size)
    struct.pack_into('<IIIIIIIi', b, 0, 0, size - 60, version, 0, name, 0, dev, type_id)
    struct.pack_into('<H', b, 50, 0x8000)
    struct.pack_into('<BBBBBBBB', b, 52, bi, 32, 0, 2 * limiters, n_in, n_out, 1, n_hw)
    struct.pack_into('<IIIIII', b, dev, name, inputs, outputs, power, fir_area, hw)
    struct.pack_into('<HHHH', b, dev + 36, 800, 1200, 1200, 1200)
    struct.pack_into('<H', b, dev + 44, (fir * n_out) & 0xFFFF)
    b[dev + 48] = 1
    eq = struct.pack('<IHHHH', 400, 0xD400, 800, 2000, 0)
    for i in range(n_in):
        struct.pack_into('<I', b, inputs + 28 * i, in_eq + 12 * bi * i)
        b[in_eq + 12 * bi * i:in_eq + 12 * bi * i + 12] = eq
    for o in range(n_out):
        r = outputs + 60 * o
        struct.pack_into('<IIIIII', b, r, fir_area + 4 * fir * o, out_eq + 384 * o, filters + 24 * o, xo + 16 * o,
                         peak + 12 * limiters * o, rms + 12 * limiters * o)
        struct.pack_into('<H', b, r + 54, fir)
        struct.pack_into('<H', b, r + 56, 0x0200)
        b[out_eq + 384 * o:out_eq + 384 * o + 12] = eq
        struct.pack_into('<HBBBBBB', b, filters + 24 * o, 2000, 1, 0, 0, 2, 2, 0x03)
        for j in range(limiters):
            k = o * limiters + j
            struct.pack_into('<IHHHBB', b, peak + 12 * k, peak_bq + 12 * k, 100, 100, 100, 1, 0)
            struct.pack_into('<IHHHBB', b, rms + 12 * k, rms_bq + 12 * k, 100, 100, 100, 1, 0)
            b[peak_bq + 12 * k:peak_bq + 12 * k + 12] = eq
            b[rms_bq + 12 * k:rms_bq + 12 * k + 12] = eq
    for k in range(n_hw):
        b[hw + 4 * k] = 255
    b[name:name + 4] = b'Seed'
    for i in range(fir * n_out):
        struct.pack_into('<f', b, fir_area + 4 * i, 0.5)
    return bytes(b)


SEEDS = {
    'dev6500': image(6500, 2, 2, 2, 2, fir=4),
    'ctl6401': image(6401, 1, 6, 0, 2),
    'user6501': image(6501, 1, 2, 0, 1, version=1),
}

if __name__ == '__main__':
    out = os.path.join(HERE, 'jovmapper')
    os.makedirs(out, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(out, name), 'wb') as f:
            f.write(data)
