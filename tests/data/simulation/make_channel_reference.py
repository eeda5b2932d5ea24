#!/usr/bin/python3
"""Reference response of one output channel: an EQ item and a crossover item, gain, delay and polarity.

Run with Debian's interpreter from this folder: /usr/bin/python3 make_channel_reference.py
The sections are designed as in ../filters/make_reference.py (analogue prototype, corner pre-warped,
bilinear transform), taken to second-order sections and evaluated with scipy's sosfreqz. The channel
is the one tests/qel/simulation/channelfilterbuilders_test.cpp builds: at 96 kHz a bell at 2 kHz
(Q 1.4, +5 dB) and a Linkwitz-Riley-4 high pass at 800 Hz, gain -3 dB, 12 samples of delay, inverted.
Output channel_reference.csv (hz, re, im).
"""

import os
import sys

import numpy as np
from scipy import signal

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'filters'))
from make_reference import iir_sos, prewarped, prototype, write  # noqa: E402

FS = 96000.0
HZ = [20.0, 200.0, 800.0, 1200.0, 2000.0, 3500.0, 10000.0, 23000.0]
GAIN_DB = -3.0
DELAY_SAMPLES = 12


def eq_sos(eqtype, freq, q, gain, fs):
    num, den = prototype(eqtype, q, gain, np.pi * freq / fs)
    wa = prewarped(freq, fs)
    scale = lambda c: c / wa ** np.arange(len(c) - 1, -1, -1)
    b, a = signal.bilinear(scale(num), scale(den), fs=fs)
    return signal.tf2sos(b, a)


def rows():
    hz = np.array(HZ)
    _, bell = signal.sosfreqz(eq_sos(4, 2000.0, 1.4, 5.0, FS), worN=hz, fs=FS)
    _, high_pass = signal.sosfreqz(iir_sos(1, 3, 4, 800.0, FS), worN=hz, fs=FS)
    stage = -(10.0 ** (GAIN_DB / 20.0)) * np.exp(-2j * np.pi * hz * DELAY_SAMPLES / FS)
    total = bell * high_pass * stage
    return [(f, v.real, v.imag) for f, v in zip(HZ, total)]


if __name__ == '__main__':
    os.chdir(os.path.dirname(os.path.abspath(__file__)))
    write('channel_reference.csv', 'hz,re,im', rows())
