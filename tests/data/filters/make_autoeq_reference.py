#!/usr/bin/python3
"""Reference model curves of the auto-EQ configuration, computed with numpy and scipy.signal.

Run with Debian's interpreter from this folder: /usr/bin/python3 make_autoeq_reference.py
The response is a float32 magnitude curve on a 48 kHz grid of 2049 bins with a dip, a band of zeros and
two non-finite bins. For each configuration: magnitudes (non-finite as 0), the mean of bins
int(750/df) .. int(1500/df) - 1 as reference, 1/N-octave smoothing over bins round(i / 2^(1/N)) ..
round(i * 2^(1/N)), inversion, the target (high and low cut as in make_reference.py at 48 kHz, active
EQ bands, tilt (f / 1000)^(slope / (20 log10 2)), not-finite values as 0) and the cap 10^(maxBoost/20).
Writes autoeq_response.csv (bin, value) and autoeq_model_reference.csv (config, bin, model).
"""

import math

import numpy as np
from scipy import signal

from make_reference import iir_sos, prewarped, prototype

FS = 48000.0
BINS = 2049
DF = FS / 2.0 / (BINS - 1)
TARGET_FS = 48000.0

# (lowChar, lowFreq, lowOrder, highChar, highFreq, highOrder, slope, smoothing N, maxBoost, bands)
# bands: (type, freq, q, gain, active)
CONFIGS = [
    (2, 100.0, 4, 2, 20000.0, 4, 0.0, 3.0, 20.0, []),
    (0, 80.0, 3, 1, 16000.0, 5, 0.0, 6.0, 12.0, []),
    (3, 60.0, 4, 3, 12000.0, 8, 0.0, 3.0, 20.0, []),
    (1, 120.0, 2, 0, 18000.0, 2, -1.5, 3.0, 20.0,
     [(4, 2000.0, 1.4, 6.0, True), (5, 200.0, 0.7, -4.0, True), (8, 6000.0, 0.7, 10.0, False)]),
    (2, 40.0, 6, 2, 20000.0, 2, 2.0, 1.0, 0.0, []),
]


def response():
    i = np.arange(BINS)
    f = i * DF
    r = (1.0 + 0.5 * np.sin(i / 37.0)) * (f / 1000.0 + 0.05) ** 0.3
    r[100] = 0.01      # a narrow dip inside the reference band (1172 Hz)
    r[1500:1531] = 0.0  # a band of silence
    r[5] = np.nan
    r[6] = np.inf
    return r.astype(np.float32)


def biquad_ba(eqtype, freq, q, gain, fs):
    num, den = prototype(eqtype, q, gain, np.pi * freq / fs)
    wa = prewarped(freq, fs)
    scale = lambda c: c / wa ** np.arange(len(c) - 1, -1, -1)
    return signal.bilinear(scale(num), scale(den), fs=fs)


def target(cfg, hz):
    low_char, low_f, low_n, high_char, high_f, high_n, slope, _, _, bands = cfg
    _, low = signal.sosfreqz(iir_sos(1, low_char, low_n, low_f, TARGET_FS), worN=hz, fs=TARGET_FS)
    _, high = signal.sosfreqz(iir_sos(0, high_char, high_n, high_f, TARGET_FS), worN=hz, fs=TARGET_FS)
    h = low * high
    for eqtype, freq, q, gain, active in bands:
        if active:
            b, a = biquad_ba(eqtype, freq, q, gain, TARGET_FS)
            _, hb = signal.freqz(b, a, worN=hz, fs=TARGET_FS)
            h = h * hb
    exponent = slope / (20.0 * math.log10(2.0))
    with np.errstate(divide='ignore', invalid='ignore'):
        tilt = (hz * 2.0 * np.pi) ** exponent * (2.0 * np.pi * 1000.0) ** (-exponent)
        v = np.abs(h * tilt)
    v[~np.isfinite(v)] = 0.0
    return v


def model(cfg, r):
    n_smooth, max_boost = cfg[7], cfg[8]
    values = np.abs(r.astype(np.float64))
    values[~np.isfinite(values)] = 0.0
    i0, i1 = int(750.0 / DF), int(1500.0 / DF)
    ref = values[i0:i1].mean()
    c = 2.0 ** (1.0 / n_smooth)
    csum = np.cumsum(values)
    smooth = np.empty(BINS)
    for i in range(BINS):
        f = i * DF
        lo = math.floor((f / c) / DF + 0.5)
        hi = min(BINS - 1, math.floor((c * f) / DF + 0.5))
        below = csum[lo - 1] if lo > 0 else 0.0
        smooth[i] = (csum[hi] - below) / (hi - lo + 1)
    hz = np.arange(BINS) * DF
    with np.errstate(divide='ignore', invalid='ignore'):
        gain = ref / smooth * target(cfg, hz)
    cap = 10.0 ** (max_boost / 20.0)
    return np.where(np.isnan(gain), cap, np.minimum(gain, cap))


def fmt(x):
    return repr(float(x))


if __name__ == '__main__':
    r = response()
    with open('autoeq_response.csv', 'w') as out:
        out.write('bin,value\n')
        for i, v in enumerate(r):
            out.write('%d,%s\n' % (i, fmt(v)))
    with open('autoeq_model_reference.csv', 'w') as out:
        out.write('config,bin,model\n')
        for k, cfg in enumerate(CONFIGS):
            for i, v in enumerate(model(cfg, r)):
                out.write('%d,%d,%s\n' % (k, i, fmt(v)))
