#!/usr/bin/python3
"""Reference numbers for the plot helpers of the system-design windows, computed with numpy and scipy.

Run with Debian's interpreter from this folder: /usr/bin/python3 make_plot_reference.py
band_edges.csv: the lower and upper edges of 1/b-octave bands of the base-ten series,
f * 10^(-+3 / (20 b)), at the band level. filter_levels.csv: the level 10 log10(max(|H|^2, DBL_MIN)) of
biquad sections built as in ../filters/make_reference.py (analogue prototype, pre-warped corner, bilinear).
"""

import os
import sys

import numpy as np
from scipy import signal

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'filters'))
from make_reference import prewarped, prototype, response, write  # noqa: E402

SMALLEST_NORMAL = np.finfo(np.float64).tiny


def band_edge_rows():
    rows = []
    # (band type, b)
    for bandtype, b in ((2, 1.0), (3, 3.0), (6, 24.0)):
        for f, level in ((1000.0, 90.0), (125.0, 72.5), (16000.0, -3.0)):
            rows.append((bandtype, f, level, f * 10.0 ** (-3.0 / (20.0 * b)), f * 10.0 ** (3.0 / (20.0 * b))))
    return rows


def filter_level_rows():
    rows = []
    fs = 48000.0
    # (type, freq, q, gain): a peak, a cut, a low shelf
    for eqtype, freq, q, gain in ((4, 1000.0, 1.4, 6.0), (4, 120.0, 0.5, -9.5), (5, 200.0, 0.7, 6.0)):
        w = np.pi * freq / fs
        num, den = prototype(eqtype, q, gain, w)
        wa = prewarped(freq, fs)
        scale = lambda c: c / wa ** np.arange(len(c) - 1, -1, -1)
        b, a = signal.bilinear(scale(num), scale(den), fs=fs)
        hz = [0.0, 20.0, freq / 3.0, freq, freq * 2.5, 0.45 * fs]
        for f, h in zip(hz, response(b, a, fs, hz)):
            power = h.real ** 2 + h.imag ** 2
            rows.append((eqtype, freq, q, gain, fs, f, 10.0 * np.log10(max(power, SMALLEST_NORMAL))))
    return rows


if __name__ == '__main__':
    write('band_edges.csv', 'bandtype,freq,level,lowHz,highHz', band_edge_rows())
    write('filter_levels.csv', 'type,freq,q,gain,fs,evalHz,levelDb', filter_level_rows())
    print('zero response:', repr(10.0 * np.log10(SMALLEST_NORMAL)))
