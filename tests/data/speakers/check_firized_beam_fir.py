#!/usr/bin/python3
"""Checks the FIR that a beam filter of -6 dB and a delay of 10.4 samples becomes in a preset output
(firized_beam_fir.txt: the 512 coefficients of the output's "fir" item as the C++ writer stored them,
last tap first, one per line). The output's "delay" item carries the whole 10 samples; the FIR must
carry the gain and the remaining 0.4 samples on top of its reference delay of 256 samples (a linear-phase
FIR of 512 taps).

Run from this folder: /usr/bin/python3 check_firized_beam_fir.py
"""

import os

import numpy as np

TAPS = 512
SAMPLE_RATE_HZ = 48000.0
REFERENCE_DELAY_SMP = TAPS // 2
GAIN_DB = -6.0
FRACTIONAL_DELAY_SMP = 0.4
BAND_HZ = (50.0, 16000.0)
GAIN_TOLERANCE_DB = 0.05
DELAY_TOLERANCE_SMP = 0.01


def main():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'firized_beam_fir.txt')
    stored = np.loadtxt(path)
    assert stored.shape == (TAPS,), stored.shape
    taps = stored[::-1]  # the item holds the last tap first

    n_fft = 1 << 16
    spectrum = np.fft.rfft(taps, n_fft)
    freqs_hz = np.fft.rfftfreq(n_fft, 1.0 / SAMPLE_RATE_HZ)
    band = (freqs_hz >= BAND_HZ[0]) & (freqs_hz <= BAND_HZ[1])

    gain_db = 20.0 * np.log10(np.abs(spectrum[band]))
    worst_gain = np.max(np.abs(gain_db - GAIN_DB))
    assert worst_gain <= GAIN_TOLERANCE_DB, 'gain off by %.4f dB' % worst_gain

    # Delay from the phase: unwrap over the whole spectrum, then read the band.
    phase = np.unwrap(np.angle(spectrum))
    omega = 2.0 * np.pi * freqs_hz / SAMPLE_RATE_HZ
    delay_smp = -phase[band] / omega[band]
    expected = REFERENCE_DELAY_SMP + FRACTIONAL_DELAY_SMP
    worst_delay = np.max(np.abs(delay_smp - expected))
    assert worst_delay <= DELAY_TOLERANCE_SMP, 'delay off by %.4f samples' % worst_delay

    print('firized_beam_fir.txt: %.2f dB within %.1e dB, %.2f samples within %.1e samples, %g to %g Hz'
          % (GAIN_DB, worst_gain, expected, worst_delay, BAND_HZ[0], BAND_HZ[1]))


if __name__ == '__main__':
    main()
