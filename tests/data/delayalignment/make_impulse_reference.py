#!/usr/bin/python3
# The reference for the delay analyser's test: a field of two arrivals (gain 1.0 at 12.5 ms, 0.4 at
# 20 ms, as heard from the system input) over a first-order low pass at 4 kHz, on the 48 kHz grid of
# 8193 bins; the analyser shifts it earlier by the 5 ms nominal delay. Writes the inverse real
# transform's peak sample and the first sample whose energy is within 20 dB of the peak, and a few
# squared samples relative to the peak.
import json
import numpy as np

bins = 8193
rate = 48000.0
nominal = 0.005
omega = np.pi * rate * np.arange(bins) / (bins - 1)
lowpass = 1.0 / (1.0 + 1j * omega / (2 * np.pi * 4000.0))
field = (1.0 * np.exp(-1j * omega * 0.0125) + 0.4 * np.exp(-1j * omega * 0.020)) * lowpass
shifted = (field * np.exp(1j * omega * nominal)).astype(np.complex64)
impulse = np.fft.irfft(shifted, n=2 * bins - 2)
energy = impulse.astype(np.float64) ** 2
peak = int(np.argmax(energy))
start = int(np.argmax(energy > energy[peak] / 10 ** (20 / 10)))
probes = [peak - 3, peak, peak + 5, 720, 1000]
json.dump({"peak": peak, "start": start,
           "relative": {str(i): float(energy[i] / energy[peak]) for i in probes}},
          open("impulse_reference.json", "w"), indent=1)
