#!/usr/bin/python3
"""Reference of the apply page's result curve: 20 log10(A |H|) of one bell biquad over a response.

Run with Debian's interpreter from this folder: /usr/bin/python3 make_result_curve_reference.py
A is the analytic response below on the 48 kHz, 8193-bin grid with a zero at 0 Hz (the test builds
the same); the bell (1 kHz, Q 1.4, +6 dB) is designed as in ../filters/make_reference.py and its
response comes from sosfreqz. Every 64th bin and the last are written; a zero level shows the
smallest normal double's level.
"""

import os
import sys

import numpy as np
from scipy import signal

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'filters'))
from make_reference import prewarped, prototype  # noqa: E402

FS = 48000.0
BINS = 8193
FLOOR = 2.2250738585072014e-308


def response(f):
    return np.where(f > 0.0, 1.0 + 0.5 * np.sin(np.log2(np.maximum(f, 1.0) / 1000.0)), 0.0)


def bell_sos(freq, q, gain):
    w = np.pi * freq / FS
    num, den = prototype(4, q, gain, w)
    wa = prewarped(freq, FS)
    # Scale the normalised prototype to the pre-warped corner: s -> s / wa.
    num = num / wa ** np.arange(len(num) - 1, -1, -1) * 1.0
    den = den / wa ** np.arange(len(den) - 1, -1, -1) * 1.0
    b, a = signal.bilinear(num, den, FS)
    return signal.tf2sos(b, a)


def main():
    f = np.arange(BINS) * (FS / 2.0) / (BINS - 1)
    sos = bell_sos(1000.0, 1.4, 6.0)
    _, h = signal.sosfreqz(sos, worN=f, fs=FS)
    level = np.maximum(response(f) * np.abs(h), FLOOR)
    y = 20.0 * np.log10(level)
    rows = list(range(0, BINS, 64))
    if rows[-1] != BINS - 1:
        rows.append(BINS - 1)
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), 'result_curve.csv'), 'w') as out:
        out.write('bin,freq_hz,level_db\n')
        for i in rows:
            out.write('%d,%r,%r\n' % (i, f[i], y[i]))


if __name__ == '__main__':
    main()
