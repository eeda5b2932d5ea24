#!/usr/bin/python3
"""Reference plot values of a sampled sound-pressure curve, computed with numpy and scipy.

Run with Debian's interpreter from this folder: /usr/bin/python3 make_plotting_reference.py
The curve is 94 dB SPL through a Linkwitz-Riley low pass of order 4 at 1 kHz (scipy's Butterworth
sections twice) and a 0.3 ms delay, on 65 bins up to 24 kHz, stored as float32 as the program holds
it; one bin is silent. Its time offset of 1.25 ms is taken out of the phases with a floored modulo at each bin's
frequency; the 0 Hz bin is then plotted at a hundredth of the first bin's frequency.
"""

import numpy as np
from scipy import signal

FS = 48000.0
BINS = 65
OFFSET_MS = 1.25
SILENT_BIN = 40


def curve():
    freqs = np.arange(BINS) * FS / 2.0 / (BINS - 1)
    half = signal.butter(2, 1000.0, btype='lowpass', output='sos', fs=FS)
    _, h = signal.sosfreqz(np.vstack([half, half]), worN=freqs, fs=FS)
    pressure = 2e-5 * 10.0 ** (94.0 / 20.0) * h * np.exp(-2j * np.pi * freqs * 0.3e-3)
    pressure[SILENT_BIN] = 0.0
    return freqs, pressure.astype(np.complex64)


def plot_rows():
    freqs, values = curve()
    plotted = freqs.copy()
    plotted[0] = freqs[1] / 100.0
    v = values.astype(np.complex128)
    squared = np.maximum(np.abs(v) ** 2, np.finfo(np.float64).tiny)
    level = 10.0 * np.log10(squared / 4e-10)
    phase = np.mod(0.36 * OFFSET_MS * freqs + np.degrees(np.angle(v)) + 180.0, 360.0) - 180.0
    return plotted, phase, [(k, float(values[k].real), float(values[k].imag), plotted[k], level[k], phase[k])
                            for k in range(BINS)]


def group_delay_rows(freqs, phase):
    d = np.diff(phase)
    d = np.where(d > 90.0, d - 360.0, np.where(d < -270.0, d + 360.0, d))
    delay = -1000.0 * d / (360.0 * np.diff(freqs))
    centre = (freqs[:-1] + freqs[1:]) / 2.0
    return list(zip(centre, delay))


def write(name, header, rows):
    with open(name, 'w') as out:
        out.write(header + '\n')
        for row in rows:
            out.write(','.join(str(x) if isinstance(x, int) else repr(float(x)) for x in row) + '\n')


if __name__ == '__main__':
    freqs, phase, rows = plot_rows()
    write('plotting_reference.csv', 'bin,re,im,freqHz,levelDb,phaseDeg', rows)
    write('group_delay_reference.csv', 'freqHz,delayMs', group_delay_rows(freqs, phase))
