#!/usr/bin/python3
"""Writes small Vyk preset images (types 250, 251, 360) and one Ixo image as seeds for vykmapper_fuzz.

The layout follows the image format: header, device record, input and output records, power limiter,
hardware inputs, EQ biquads, band limiter biquads and records, beam area, mount angles, FIR blocks and
names. The Ixo image has 8 output records, beam parameter records and mount angles instead of the blob."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

N_IN, N_HW, EQ = 1, 3, 8
EQ_RECORD = struct.pack('<IHHHH', 400, 0xD400, 800, 2000, 0)  # valid bell EQ
PEAK, RMS = 0x80 | (2 << 5) | 0x08, 0x80 | (3 << 5) | 0x08  # valid, type, active


def image(type_id, n_out, used_out, n_beam=0, n_mount=0, units=1, version=2):
    at = 96
    inputs = at; at += 28 * N_IN
    outputs = at; at += 32 * n_out
    power = at; at += 8
    hw = at; at += 8 * N_HW
    in_bq = at; at += 12 * EQ * N_IN
    out_bq = at; at += 12 * EQ * n_out
    band_bq = at; at += 48 * n_out
    bands = at; at += 48 * n_out
    beams = at; at += 12 * n_beam if n_beam else 256
    mount = at; at += (2 * n_mount + 3) // 4 * 4
    in_fir = at; at += 4096 * N_IN
    out_fir = at; at += 2048 * n_out
    names = at; at += 24 * (1 + N_IN + n_out)
    size = at

    b = bytearray(size)
    struct.pack_into('<IIIIIIIi', b, 0, 0, size - 60, version, 0, names, 0, 60, type_id)
    struct.pack_into('<H', b, 50, 0x8000)
    struct.pack_into('<BBBBBBBB', b, 52, EQ, EQ, 0, 4, N_IN, n_out, units, 0)
    struct.pack_into('<IIIIIII', b, 60, mount, names, inputs, outputs, beams, power, hw)
    struct.pack_into('<BBBBBBBB', b, 88, 0, 1, 7, n_beam, 2 if n_beam else 0, N_HW, 1, 3)
    struct.pack_into('<HHHHBB', b, power, 15, 2000, 1000, 1000, 0x88, 0)
    for k in range(N_HW):
        struct.pack_into('<HHB', b, hw + 8 * k, 800, 0x1 | (0x4 if k == 1 else 0), k % 3)
    for i in range(N_IN):
        r = inputs + 28 * i
        struct.pack_into('<HBBIIIHHH', b, r, 38000, 10, 0, in_bq + 12 * EQ * i, bands, in_fir + 4096 * i,
                         770, 12, 0x8000 | 0x2000 | 0x1)
        b[in_bq + 12 * EQ * i:in_bq + 12 * EQ * i + 12] = EQ_RECORD
        struct.pack_into('<ff', b, in_fir + 4096 * i, 1.0, -0.5)
    for o in range(n_out):
        r = outputs + 32 * o
        struct.pack_into('<IIII', b, r, names + 24 * (1 + N_IN + o), out_bq + 12 * EQ * o, bands + 48 * o,
                         out_fir + 2048 * o)
        for j in range(4):
            struct.pack_into('<I', b, bands + 48 * o + 12 * j, band_bq + 12 * (4 * o + j))
        if o >= used_out:
            continue
        struct.pack_into('<HHHHHHH', b, r + 16, 800, o, 120, 229, 400, 5000, 0x8000 | (0x4000 if o % 2 else 0))
        b[out_bq + 12 * EQ * o:out_bq + 12 * EQ * o + 12] = EQ_RECORD
        for j, kind in enumerate((PEAK, PEAK, RMS, RMS)):
            struct.pack_into('<HHHB', b, bands + 48 * o + 12 * j + 4, 15, 2000, 1000, kind)
            b[band_bq + 12 * (4 * o + j):band_bq + 12 * (4 * o + j) + 12] = EQ_RECORD
        struct.pack_into('<f', b, out_fir + 2048 * o, 0.25)
        name = b'Out%d' % o
        b[names + 24 * (1 + N_IN + o):names + 24 * (1 + N_IN + o) + len(name)] = name
    for k in range(n_beam):
        # records 0 and 2 in use (record 1 unused), record 2 muted
        if k in (0, 2):
            struct.pack_into('<HHhHHB', b, beams + 12 * k, 0x1 | (0x2 if k == 2 else 0), 300, -50, 200, 800, 1)
    for i in range(n_mount):
        struct.pack_into('<H', b, mount + 2 * i, 25 * (i + 1))
    if not n_beam:
        b[beams:beams + 4] = b'Seed'
    b[names:names + 4] = b'Seed'
    return bytes(b)


SEEDS = {
    'vyk250': image(250, 2, 2),
    'vyk251': image(251, 1, 1, version=1),
    'vyk360': image(360, 3, 2, version=0),
    # the Ixo test description: 4 beam records, 7 mount angles, 8 outputs
    'ixo': image(370, 8, 3, n_beam=4, n_mount=7, units=3),
}

if __name__ == '__main__':
    out = os.path.join(HERE, 'vykmapper')
    os.makedirs(out, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(out, name), 'wb') as f:
            f.write(data)
