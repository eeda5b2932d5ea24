#!/usr/bin/python3
"""Reference "Total" curve of a control panel's EQ plot: the channel's own bands plus the bands custom
controllers add, computed with scipy.signal.

Run with Debian's interpreter from this folder: /usr/bin/python3 make_cuscon_total.py
Each band is the analogue prototype of ../filters/make_reference.py taken to z with scipy's bilinear
transform at 48 kHz; sosfreqz gives the response at the 1000 plot frequencies (20 Hz to 20 kHz, spaced
logarithmically). Both sums are shown as 10 log10 |H|^2 with |H|^2 floored at the smallest normal double;
the channel's sum within 1e-6 dB of 0 reads 0. Inactive controller bands are left out. Writes
cuscon_total.csv (freq, total dB) with full double precision.
"""

import math
import sys

import numpy as np
from scipy import signal

sys.path.insert(0, '../filters')
from make_reference import prewarped, prototype  # noqa: E402

FS = 48000.0
FLOOR = 2.2250738585072014e-308

# (type, freq, q, gain[, active])
DEVICE_BANDS = [(4, 1000.0, 1.4, 6.0), (6, 100.0, 0.7, -4.0)]
CONTROLLER_BANDS = [(4, 3000.0, 2.0, -5.0, True), (3, 60.0, 0.7, 0.0, True), (4, 500.0, 1.0, 8.0, False)]


def sos_row(eqtype, freq, q, gain):
    w = np.pi * freq / FS
    num, den = prototype(eqtype, q, gain, w)
    wa = prewarped(freq, FS)
    scale = lambda c: c / wa ** np.arange(len(c) - 1, -1, -1)  # noqa: E731
    b, a = signal.bilinear(scale(num), scale(den), fs=FS)
    b = np.concatenate([b, np.zeros(3 - len(b))])
    a = np.concatenate([a, np.zeros(3 - len(a))])
    return np.concatenate([b / a[0], a / a[0]])


def level_db(sos, freqs):
    _, h = signal.sosfreqz(np.array(sos), worN=2.0 * np.pi * freqs / FS)
    return 10.0 * np.log10(np.maximum(np.abs(h) ** 2, FLOOR))


def main():
    freqs = np.array([20.0 * math.exp(i * (math.log(20000.0 / 20.0) / 999)) for i in range(1000)])
    device = level_db([sos_row(*band) for band in DEVICE_BANDS], freqs)
    device[np.abs(device) <= 1e-6] = 0.0
    controllers = level_db([sos_row(*band[:4]) for band in CONTROLLER_BANDS if band[4]], freqs)
    with open('cuscon_total.csv', 'w') as out:
        out.write('freq,total\n')
        for f, y in zip(freqs, device + controllers):
            out.write('%r,%r\n' % (float(f), float(y)))


if __name__ == '__main__':
    main()
