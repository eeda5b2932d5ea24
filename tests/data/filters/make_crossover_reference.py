#!/usr/bin/python3
"""Reference responses of crossover targets and of EQ and filter items applied to a curve.

Run with Debian's interpreter from this folder: /usr/bin/python3 make_crossover_reference.py
The sections are made as in make_reference.py (scipy's designs and bilinear transform); a chain's
response is the product of its sections' freqz responses.
"""

import numpy as np
from scipy import signal

from make_reference import iir_sos, prewarped, prototype, write

TARGET_FS = 96000.0
TARGET_HZ = [20.0, 100.0, 500.0, 1000.0, 3000.0, 10000.0, 40000.0]
APPLY_FS = 44100.0
APPLY_HZ = [10.0, 50.0, 80.0, 200.0, 1000.0, 20000.0, 22000.0]


def iir(filtertype, characteristic, order, freq, fs, hz):
    _, h = signal.sosfreqz(iir_sos(filtertype, characteristic, order, freq, fs), worN=np.array(hz), fs=fs)
    return h


def eq(eqtype, freq, q, gain, fs, hz):
    num, den = prototype(eqtype, q, gain, np.pi * freq / fs)
    wa = prewarped(freq, fs)
    scale = lambda c: c / wa ** np.arange(len(c) - 1, -1, -1)
    b, a = signal.bilinear(scale(num), scale(den), fs=fs)
    _, h = signal.freqz(b, a, worN=np.array(hz), fs=fs)
    return h


def target_rows():
    hz = TARGET_HZ
    # Output 0: Butterworth-2 high pass at 100 Hz, Linkwitz-Riley-4 low pass at 1 kHz, a bell at 3 kHz.
    low_pass_and_bell = iir(0, 3, 4, 1000.0, TARGET_FS, hz) * eq(4, 3000.0, 2.0, 3.0, TARGET_FS, hz)
    chains = {
        0: iir(1, 2, 2, 100.0, TARGET_FS, hz) * low_pass_and_bell,
        2: low_pass_and_bell,  # output 0 as a low pass only
        # Output 1: Linkwitz-Riley-4 high pass at 1 kHz, first-order Butterworth low pass at 20 kHz.
        1: iir(1, 3, 4, 1000.0, TARGET_FS, hz) * iir(0, 2, 1, 20000.0, TARGET_FS, hz),
    }
    return [(chain, f, v.real, v.imag) for chain, values in chains.items() for f, v in zip(hz, values)]


def apply_rows():
    hz = APPLY_HZ
    # Active: a 12 dB low shelf at 200 Hz (+6 dB, Q 0.7) and a Butterworth-3 high pass at 80 Hz.
    values = eq(6, 200.0, 0.7, 6.0, APPLY_FS, hz) * iir(1, 2, 3, 80.0, APPLY_FS, hz)
    return [(f, v.real, v.imag) for f, v in zip(hz, values)]


if __name__ == '__main__':
    write('crossover_target_reference.csv', 'chain,evalHz,re,im', target_rows())
    write('applied_items_reference.csv', 'evalHz,re,im', apply_rows())
