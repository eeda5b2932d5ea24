#!/usr/bin/python3
"""Reference curves of a two-way signal flow: an input's total response and each output's filters.

Run with Debian's interpreter from this folder: /usr/bin/python3 make_signalflow_reference.py
Sections are made as in make_crossover_reference.py; gains, delays, polarity and the stored FIR are
exact. The preset the numbers belong to is built in tests/qel/signalflow/signalflowsim_test.cpp.
"""

import numpy as np
from scipy import signal

from make_crossover_reference import eq, iir
from make_reference import write

SAMPLE_RATES = [48000.0, 96000.0]
BINS = 8193
LINEAR_BINS = [1, 7, 35, 120, 341, 342, 1000, 4000, 8192]
# Points of the 1/24-octave series from 10 Hz: x gives 1 kHz * 10^(0.3 x / 24) at index x + 160.
LOG_POINTS = [-120, -60, -20, 0, 20, 50, 100]
FIR_TAPS = [0.75, 0.25]


def gain_delay(gain_db, delay_samples, fs, hz, inverted=False):
    g = 10.0 ** (gain_db / 20.0) * (-1.0 if inverted else 1.0)
    return g * np.exp(-2j * np.pi * np.asarray(hz) * delay_samples / fs)


def input_chain(fs, hz):
    master = eq(4, 250.0, 1.4, 4.0, fs, hz)
    room = eq(6, 100.0, 0.7, -3.0, fs, hz)
    return master * room * gain_delay(-2.0, 5, fs, hz)


def output_filters(output, fs, hz):
    if output == 0:
        # Linkwitz-Riley-4 low pass at 1 kHz, a 3 kHz dip, -3 dB, 10 samples late, FIR bypassed.
        return iir(0, 3, 4, 1000.0, fs, hz) * eq(4, 3000.0, 2.0, -5.0, fs, hz) * gain_delay(-3.0, 10, fs, hz)
    # Linkwitz-Riley-4 high pass at 1 kHz, Butterworth-2 high pass at 40 Hz, a stored two-tap FIR,
    # +1 dB, inverted.
    _, fir = signal.freqz(FIR_TAPS, [1.0], worN=np.array(hz), fs=fs)
    return iir(1, 3, 4, 1000.0, fs, hz) * iir(1, 2, 2, 40.0, fs, hz) * fir * gain_delay(1.0, 0, fs, hz, True)


def rows():
    out = []
    for fs in SAMPLE_RATES:
        hz = [k * fs / (2 * (BINS - 1)) for k in LINEAR_BINS]
        total = input_chain(fs, hz) * (output_filters(0, fs, hz) + output_filters(1, fs, hz))
        out += [('net_input0', fs, k, f, v.real, v.imag) for k, f, v in zip(LINEAR_BINS, hz, total)]
        log_hz = [1000.0 * 10.0 ** (0.3 * x / 24.0) for x in LOG_POINTS]
        for output in (0, 1):
            values = output_filters(output, fs, log_hz)
            out += [('netfilter_output%d' % output, fs, x + 160, f, v.real, v.imag)
                    for x, f, v in zip(LOG_POINTS, log_hz, values)]
    return out


if __name__ == '__main__':
    write('signalflow_reference.csv', 'curve,fs,index,hz,re,im', rows())
