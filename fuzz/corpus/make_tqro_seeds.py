#!/usr/bin/python3
"""Writes small Tqro preset images (type 252) as seeds for tqromapper_fuzz.

The layout follows the image format: header, device, input and output records, power limiter, biquad,
filter, crossover FIR and band limiter slots, limiter biquads, component identity, name, filterset id,
beam blob, FIR block and the zero reserve behind it. FIR checksums are CRC-16/CCITT-FALSE over the
stored bytes."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
B_IN, B_OUT, F, P, R = 8, 16, 3, 2, 2
EQ = struct.pack('<IHHHH', 400, 0xD400, 800, 2000, 0)


def crc16(data):
    crc = 0xFFFF
    for byte in data:
        crc ^= byte << 8
        for _ in range(8):
            crc = ((crc << 1) ^ 0x1021) if crc & 0x8000 else crc << 1
            crc &= 0xFFFF
    return crc


def image(n_out, in_fir, out_fir, peak_eqs, rms_eqs, blob, version=5, off=()):
    inputs, outputs = 116, 152
    power = outputs + 52 * n_out
    in_bq = power + 8
    out_bq = in_bq + 12 * B_IN
    filters = out_bq + 12 * B_OUT * n_out
    xo = filters + 8 * F * n_out
    peak = xo + 16 * n_out
    rms = peak + 12 * P * n_out
    peak_bq = rms + 12 * R * n_out
    rms_bq = peak_bq + 12 * sum(peak_eqs)
    csm = rms_bq + 12 * sum(rms_eqs)
    name, fsid, blob_at = csm + 72, csm + 96, csm + 128
    blob_len = len(blob) + 1
    fir = blob_at + (blob_len + 3) // 4 * 4
    complete = in_fir + sum(out_fir)
    size = fir + 4 * (in_fir + complete)
    b = bytearray(size)
    struct.pack_into('<IIIIIIIi', b, 0, 0, size - 60, version, 0, name, 0, 60, 252)
    struct.pack_into('<H', b, 50, 0x8000)
    struct.pack_into('<BBBBBBBB', b, 52, B_IN, B_OUT, 0, P + R, 1, n_out, 1, 0)
    struct.pack_into('<IIIIIIIII', b, 60, name, inputs, outputs, power, fir, in_bq, blob_at, fsid, csm)
    struct.pack_into('<HHHHHHBBB', b, 100, blob_len, 1200, 1200, 1200, complete, 0x0001, 1, 2, 1)

    def fir_area(at, n, seed):
        data = bytes((seed + 7 * i) & 0xFF for i in range(4 * n))
        b[at:at + 4 * n] = data
        return crc16(data) if n else 0

    struct.pack_into('<II', b, inputs, fir, in_bq)
    struct.pack_into('<HHHHHB', b, inputs + 24, fir_area(fir, in_fir, 1), 800, 10, in_fir, 0x0002, 3)
    for s in range(2):
        b[in_bq + 12 * s:in_bq + 12 * s + 12] = EQ
    at = fir + 4 * in_fir
    for o in range(n_out):
        r = outputs + 52 * o
        struct.pack_into('<IIIII', b, r, at, out_bq + 12 * B_OUT * o, filters + 8 * F * o, peak + 12 * P * o,
                         rms + 12 * R * o)
        if o in off:
            struct.pack_into('<H', b, r + 46, out_fir[o])
            struct.pack_into('<HB', b, r + 48, 0x0001, 16)
        else:
            struct.pack_into('<HHHHHHHHHB', b, r + 32, fir_area(at, out_fir[o], o + 2), 800, 20, 800, 5000, 2000,
                             260, out_fir[o], 0x0004, 4)
            b[out_bq + 12 * B_OUT * o:out_bq + 12 * B_OUT * o + 12] = EQ
            struct.pack_into('<HBBBBBB', b, filters + 8 * F * o, 2000, 1, 0, 0, 2, 2, 0x03)
        at += 4 * out_fir[o]
        for j in range(P):
            k = o * P + j
            struct.pack_into('<IIHBB', b, peak + 12 * k, peak_bq + 12 * sum(peak_eqs[:k]), 0, 100, 1, peak_eqs[k])
        for j in range(R):
            k = o * R + j
            struct.pack_into('<IHHHBB', b, rms + 12 * k, rms_bq + 12 * sum(rms_eqs[:k]), 10, 100, 100, 1, rms_eqs[k])
    for k in range(sum(peak_eqs)):
        b[peak_bq + 12 * k:peak_bq + 12 * k + 12] = EQ
    for k in range(sum(rms_eqs)):
        b[rms_bq + 12 * k:rms_bq + 12 * k + 12] = EQ
    struct.pack_into('<HH', b, csm, 101, 102)
    struct.pack_into('<HBBB', b, csm + 64, 273, 1, 2, 1)
    b[name:name + 4] = b'Seed'
    b[fsid:fsid + 3] = b'KEP'
    b[blob_at:blob_at + len(blob)] = blob
    return bytes(b)


SEEDS = {
    'two_outputs': image(2, 8, [4, 4], [1, 0, 2, 1], [1, 1, 0, 3], b'beam'),
    'off_output': image(2, 0, [4, 6], [1, 1, 0, 0], [0, 1, 0, 0], b'', off=(1,)),
    'version2': image(1, 200, [16], [1, 1], [1, 1], b'x' * 20, version=2),
}

if __name__ == '__main__':
    out = os.path.join(HERE, 'tqromapper')
    os.makedirs(out, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(out, name), 'wb') as f:
            f.write(data)
