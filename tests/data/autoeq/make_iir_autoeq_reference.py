#!/usr/bin/python3
"""Reference grid, C-weights, target and bank ratings of the IIR auto-EQ fit.

Run with Debian's interpreter from this folder: /usr/bin/python3 make_iir_autoeq_reference.py
The model curve is the analytic one below on the 48 kHz, 8193-bin grid (the test builds the same
curve); EQ sections are designed with scipy as in ../filters/make_reference.py and their chained
response comes from sosfreqz.
"""

import os
import sys

import numpy as np
from scipy import signal

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'filters'))
from make_reference import prewarped, prototype, write  # noqa: E402

FS = 48000.0
BINS = 8193


def curve_db(f):
    octaves = np.log2(np.maximum(f, 1.0) / 1000.0)
    high = np.log2(np.maximum(f, 1.0) / 8000.0)
    return 6.0 * np.exp(-(octaves / 0.7) ** 2) - 4.0 * np.exp(-(high / 0.5) ** 2)


def grid():
    m = np.arange(481)
    return 1000.0 * 10.0 ** (0.3 * (2.0 * m - 527.0) / 96.0)


def c_weight(f):
    return f ** 2 * 12194.0 ** 2 / ((f ** 2 + 12194.0 ** 2) * (f ** 2 + 20.6 ** 2))


def target_db(freqs):
    bin_hz = FS / 2.0 / (BINS - 1)
    curve = 10.0 ** (curve_db(np.arange(BINS) * bin_hz) / 20.0)
    value = np.interp(freqs / bin_hz, np.arange(BINS), curve)
    return np.clip(20.0 * np.log10(value), -40.0, 40.0)


def section(eqtype, freq, q, gain):
    num, den = prototype(eqtype, q, gain, np.pi * freq / FS)
    wa = prewarped(freq, FS)
    scale = lambda c: c / wa ** np.arange(len(c) - 1, -1, -1)
    b, a = signal.bilinear(scale(num), scale(den), fs=FS)
    b = np.concatenate([b, np.zeros(3 - len(b))])
    a = np.concatenate([a, np.zeros(3 - len(a))])
    return np.concatenate([b / a[0], a / a[0]])


def rating(bank, freqs, target, weights):
    if bank:
        sos = np.vstack([section(*f) for f in bank])
        _, h = signal.sosfreqz(sos, worN=freqs, fs=FS)
        mag = np.abs(h)
    else:
        mag = np.ones_like(freqs)
    db = 20.0 * np.log10(np.maximum(mag, 1e-4))
    return float(np.mean(weights * (db - target) ** 2))


BANKS = [
    [],
    [(4, 1000.0, 1.2, 6.0)],
    [(4, 1000.0, 1.2, 6.0), (8, 8000.0, 0.7, -4.0), (3, 40.0, 0.707, 0.0)],
    [(1, 16000.0, 0.7, 0.0), (6, 120.0, 0.7, 3.0), (4, 300.0, 4.0, -20.0)],
    [(3, 5000.0, 0.707, 0.0)],  # far below the corner the response meets the -80 dB floor
]

if __name__ == '__main__':
    freqs = grid()
    weights = c_weight(freqs)
    target = target_db(freqs)
    write('grid_reference.csv', 'm,freqHz,weight,targetDb',
          [(m, freqs[m], weights[m], target[m]) for m in range(len(freqs))])
    rows = []
    for i, bank in enumerate(BANKS):
        r = rating(bank, freqs, target, weights)
        for f in bank or [(-1, 0.0, 0.0, 0.0)]:
            rows.append((i, f[0], float(f[1]), float(f[2]), float(f[3]), r))
    write('bank_ratings.csv', 'bank,type,freq,q,gain,rating', rows)
