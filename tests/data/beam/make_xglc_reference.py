#!/usr/bin/python3
"""Reference samples of a loudspeaker-configuration export: three channels of a coded array.

Channel 0: -1 dB, 1 ms; channel 1: -2 dB, 2.5 ms and a bell of +6 dB at 1 kHz (q 1.4); channel 2 (a sub):
0 dB, no delay, polarity inverted. The export takes each channel's nominal delay out, so the samples are
the gains and the bell alone, at 513 bins from 0 Hz to 24 kHz (48 kHz). The bell's digital section comes
from its analogue prototype through scipy's bilinear transform, as make_reference.py in
tests/data/filters builds it; its response is taken with sosfreqz.
Writes xglc_reference.json beside this script. Run with Debian's interpreter:
/usr/bin/python3 make_xglc_reference.py
"""

import json
import os
import sys

import numpy as np
from scipy import signal

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "filters"))
import make_reference as filters  # noqa: E402

FS = 48000.0
N = 513
CHANNELS = [
    dict(gain_db=-1.0, delay_ms=1.0, inverted=False, bell=None),
    dict(gain_db=-2.0, delay_ms=2.5, inverted=False, bell=(1000.0, 1.4, 6.0)),
    dict(gain_db=0.0, delay_ms=0.0, inverted=True, bell=None),
]


def bell_response(freq, q, gain, hz):
    w = np.pi * freq / FS
    num, den = filters.prototype(4, q, gain, w)
    wa = filters.prewarped(freq, FS)
    scale = lambda c: c / wa ** np.arange(len(c) - 1, -1, -1)
    b, a = signal.bilinear(scale(num), scale(den), fs=FS)
    sos = signal.tf2sos(b, a)
    _, h = signal.sosfreqz(sos, worN=hz, fs=FS)
    return h


def main():
    hz = np.arange(N) * (FS / 2.0) / (N - 1)
    out = {"sample_rate": FS, "bins": N, "channels": []}
    for c in CHANNELS:
        h = np.full(N, 10.0 ** (c["gain_db"] / 20.0), dtype=complex)
        if c["inverted"]:
            h = -h
        if c["bell"]:
            h = h * bell_response(*c["bell"], hz)
        out["channels"].append(dict(delay_ms=c["delay_ms"], samples=[[float(f), float(v.real), float(v.imag)]
                                                                      for f, v in zip(hz, h)]))
    with open(os.path.join(HERE, "xglc_reference.json"), "w") as f:
        json.dump(out, f, indent=0)
        f.write("\n")


if __name__ == "__main__":
    main()
