#!/usr/bin/python3
"""Reference responses of biquad sections and IIR high/low passes, computed with scipy.signal.

Run with Debian's interpreter from this folder: /usr/bin/python3 make_reference.py
Each filter is built as its analogue prototype (in rad/s, corner pre-warped to 2 fs tan(pi f / fs))
and taken to z with scipy's bilinear transform; freqz then gives the response at a few
frequencies. The output is plain CSV with full double precision.
"""

import numpy as np
from scipy import signal

SAMPLE_RATES = [44100.0, 48000.0, 96000.0]


def prewarped(freq, fs):
    return 2.0 * fs * np.tan(np.pi * freq / fs)


def eval_points(freq, fs):
    points = [20.0, freq / 3.0, freq, freq * 2.5, 0.45 * fs]
    return [p for p in points if 0.0 < p < fs / 2.0]


def response(b, a, fs, hz):
    _, h = signal.freqz(b, a, worN=np.array(hz), fs=fs)
    return h


# Analogue section prototypes in s normalised to the corner: (numerator, denominator), highest
# power first. Cut forms of the gain types are the inverses of the boost forms.
def prototype(eqtype, q, gain, w):
    v = 10.0 ** (abs(gain) / 20.0)
    sv = np.sqrt(v)
    qe = q * np.cos(w)
    table = {
        0: ([1.0], [1.0, 1.0]),
        1: ([1.0], [1.0, 1.0 / q, 1.0]),
        2: ([1.0, 0.0], [1.0, 1.0]),
        3: ([1.0, 0.0, 0.0], [1.0, 1.0 / q, 1.0]),
        4: ([1.0, v / qe, 1.0], [1.0, 1.0 / qe, 1.0]),
        5: ([1.0, v], [1.0, 1.0]),
        6: ([1.0, sv / q, v], [1.0, 1.0 / q, 1.0]),
        7: ([v, 1.0], [1.0, 1.0]),
        8: ([v, sv / q, 1.0], [1.0, 1.0 / q, 1.0]),
        9: ([-1.0, 1.0], [1.0, 1.0]),
        10: ([1.0, -1.0 / q, 1.0], [1.0, 1.0 / q, 1.0]),
    }
    num, den = table[eqtype]
    if eqtype in (4, 5, 6, 7, 8) and gain < 0:
        num, den = den, num
    return np.array(num), np.array(den)


def biquad_rows():
    # (type, freq, q, gain)
    bands = [
        (0, 1000.0, 0.7, 0.0), (1, 1000.0, 0.7071, 0.0), (1, 150.0, 2.5, 0.0),
        (2, 500.0, 0.7, 0.0), (3, 80.0, 0.5, 0.0), (3, 2000.0, 1.2, 0.0),
        (4, 1000.0, 1.4, 6.0), (4, 1000.0, 1.4, -6.0), (4, 8000.0, 4.0, 12.0), (4, 120.0, 0.5, -9.5),
        (5, 200.0, 0.7, 6.0), (5, 200.0, 0.7, -4.0), (6, 300.0, 0.7, 6.0), (6, 300.0, 0.9, -8.0),
        (7, 5000.0, 0.7, 3.0), (7, 5000.0, 0.7, -3.0), (8, 6000.0, 0.7, 10.0), (8, 6000.0, 0.6, -10.0),
        (9, 700.0, 0.7, 0.0), (10, 700.0, 0.8, 0.0), (10, 12000.0, 2.0, 0.0),
    ]
    rows = []
    for fs in SAMPLE_RATES:
        for eqtype, freq, q, gain in bands:
            w = np.pi * freq / fs
            num, den = prototype(eqtype, q, gain, w)
            wa = prewarped(freq, fs)
            # s -> s / wa: the coefficient of s^k is divided by wa^k.
            scale = lambda c: c / wa ** np.arange(len(c) - 1, -1, -1)
            b, a = signal.bilinear(scale(num), scale(den), fs=fs)
            hz = eval_points(freq, fs)
            for f, h in zip(hz, response(b, a, fs, hz)):
                rows.append((eqtype, freq, q, gain, fs, f, h.real, h.imag))
    return rows


def critical_zpk(order, wa, highpass):
    # All poles at one place so that (1 + e s)^order is 3 dB down at the corner.
    e = np.sqrt(2.0 ** (1.0 / order) - 1.0)
    if highpass:
        return np.zeros(order), np.full(order, -wa * e), 1.0
    return np.array([]), np.full(order, -wa / e), (wa / e) ** order


def iir_sos(filtertype, characteristic, order, freq, fs):
    btype = 'highpass' if filtertype == 1 else 'lowpass'
    if characteristic == 0:
        z, p, k = critical_zpk(order, prewarped(freq, fs), filtertype == 1)
        z, p, k = signal.bilinear_zpk(z, p, k, fs)
        return signal.zpk2sos(z, p, k)
    if characteristic == 1:
        return signal.bessel(order, freq, btype=btype, norm='mag', output='sos', fs=fs)
    if characteristic == 2:
        return signal.butter(order, freq, btype=btype, output='sos', fs=fs)
    half = signal.butter(order // 2, freq, btype=btype, output='sos', fs=fs)
    return np.vstack([half, half])


def iir_rows():
    designs = []
    for characteristic, orders in ((0, range(1, 9)), (1, range(1, 11)), (2, range(1, 9)), (3, (2, 4, 6, 8))):
        for order in orders:
            for filtertype, freq in ((0, 1200.0), (1, 90.0)):
                designs.append((filtertype, characteristic, order, freq))
    rows = []
    for fs in SAMPLE_RATES:
        for filtertype, characteristic, order, freq in designs:
            sos = iir_sos(filtertype, characteristic, order, freq, fs)
            hz = eval_points(freq, fs)
            _, h = signal.sosfreqz(sos, worN=np.array(hz), fs=fs)
            for f, v in zip(hz, h):
                rows.append((filtertype, characteristic, order, freq, fs, f, v.real, v.imag))
    return rows


def write(name, header, rows):
    with open(name, 'w') as out:
        out.write(header + '\n')
        for row in rows:
            out.write(','.join(repr(float(x)) if isinstance(x, float) or isinstance(x, np.floating) else str(x)
                               for x in row) + '\n')


if __name__ == '__main__':
    write('biquad_reference.csv', 'type,freq,q,gain,fs,evalHz,re,im', biquad_rows())
    write('iir_reference.csv', 'filtertype,characteristic,order,freq,fs,evalHz,re,im', iir_rows())
