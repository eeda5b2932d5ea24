#!/usr/bin/python3
"""Writes the five built-in excitation spectra into resources/kep/excitation_spectra/.

Usage: /usr/bin/python3 scripts/make-excitation-spectra.py [output folder]

Each file is a one-channel .spk spectrum (int32 bin count at byte 0, float64 sample rate at byte 4,
uint8 channel count at byte 14, the data from byte 256: float32 real parts of all bins, then their
imaginary parts; little-endian) of 8193 bins from 0 Hz to 24 kHz at 48 kHz. The magnitudes come from
band levels interpolated over log frequency (or from the filters named below); the phases are drawn
from a generator with a fixed seed, so the files are reproducible. Every spectrum is scaled so that
its time signal (the inverse real FFT of 16384 samples) has an RMS of 1.

Every shape below is the project's approximation of the signal its name cites, made from the
standards' published descriptions; none of them is a copy of a standard's data:
  eia-426b-6s-48khz.spk       after EIA-426-B (1998), loudspeaker test noise: pink noise band-limited
                              by second-order Butterworth filters at 40 Hz (high-pass) and 5 kHz
                              (low-pass)
  iec268-1-48khz.spk          after IEC 60268-1 (1985), programme-simulation noise: pink noise through
                              first-order filters at 100 Hz (high-pass) and 4 kHz (low-pass)
  spw60268-48khz.spk          after IEC 60268-16 (4th edition, 2011), Annex A, octave-band speech
  spm60286-48khz.spk          spectra of female and male talkers (table of relative octave-band levels
                              below), 12 dB per octave beyond the outermost bands
  noi18pnk-48khz-ls20hz.spk   pink noise (-3 dB per octave) with a second-order Butterworth low cut at
                              20 Hz
"""

import os
import struct
import sys

import numpy as np

SAMPLE_RATE_HZ = 48000.0
BINS = 8193
FREQ_HZ = np.arange(BINS) * (SAMPLE_RATE_HZ / 2) / (BINS - 1)

# Octave-band levels in dB relative to each other, at 125 Hz to 8 kHz (the female spectrum has no
# 125 Hz band: it falls off below 250 Hz).
OCTAVES_HZ = [125, 250, 500, 1000, 2000, 4000, 8000]
MALE_BAND_DB = [2.9, 2.9, -0.8, -6.8, -12.8, -18.8, -24.8]
FEMALE_BAND_DB = [None, 5.3, -1.9, -9.1, -15.8, -16.7, -18.0]
OUTER_SLOPE_DB_PER_OCTAVE = 12.0


def pink_power(f):
    return 1000.0 / f


def butterworth2_highpass_power(f, fc):
    r = (f / fc) ** 4
    return r / (1.0 + r)


def butterworth2_lowpass_power(f, fc):
    return 1.0 / (1.0 + (f / fc) ** 4)


def first_order_highpass_power(f, fc):
    r = (f / fc) ** 2
    return r / (1.0 + r)


def first_order_lowpass_power(f, fc):
    return 1.0 / (1.0 + (f / fc) ** 2)


def from_octave_bands(f, band_db):
    """Power density from octave-band levels: a band's level spread over its width (which grows with
    its centre frequency), interpolated over log frequency, sloping off beyond the outermost bands."""
    centres = [c for c, level in zip(OCTAVES_HZ, band_db) if level is not None]
    density_db = [level - 10.0 * np.log10(c / 1000.0) for c, level in zip(OCTAVES_HZ, band_db) if level is not None]
    octaves = np.log2(f / 1000.0)
    centre_octaves = np.log2(np.array(centres) / 1000.0)
    db = np.interp(octaves, centre_octaves, density_db)
    below = octaves < centre_octaves[0]
    above = octaves > centre_octaves[-1]
    db[below] -= OUTER_SLOPE_DB_PER_OCTAVE * (centre_octaves[0] - octaves[below])
    db[above] -= OUTER_SLOPE_DB_PER_OCTAVE * (octaves[above] - centre_octaves[-1])
    return 10.0 ** (db / 10.0)


SPECTRA = [
    ("eia-426b-6s-48khz.spk", 426,
     lambda f: pink_power(f) * butterworth2_highpass_power(f, 40.0) * butterworth2_lowpass_power(f, 5000.0)),
    ("iec268-1-48khz.spk", 268,
     lambda f: pink_power(f) * first_order_highpass_power(f, 100.0) * first_order_lowpass_power(f, 4000.0)),
    ("spw60268-48khz.spk", 60268, lambda f: from_octave_bands(f, FEMALE_BAND_DB)),
    ("spm60286-48khz.spk", 60286, lambda f: from_octave_bands(f, MALE_BAND_DB)),
    ("noi18pnk-48khz-ls20hz.spk", 18, lambda f: pink_power(f) * butterworth2_highpass_power(f, 20.0)),
]


def spectrum(power_of, seed):
    power = np.zeros(BINS)
    power[1:] = power_of(FREQ_HZ[1:])
    magnitude = np.sqrt(power)
    phase = np.random.default_rng(seed).uniform(-np.pi, np.pi, BINS)
    # DC and Nyquist bins of a real signal are real.
    phase[0] = 0.0
    phase[-1] = 0.0
    values = magnitude * np.exp(1j * phase)
    rms = np.sqrt(np.mean(np.fft.irfft(values) ** 2))
    return values / rms


def spk_bytes(values):
    header = bytearray(256)
    struct.pack_into("<i", header, 0, BINS)
    struct.pack_into("<d", header, 4, SAMPLE_RATE_HZ)
    struct.pack_into("<B", header, 14, 1)
    data = np.concatenate([values.real, values.imag]).astype("<f4").tobytes()
    return bytes(header) + data


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "resources", "kep", "excitation_spectra")
    os.makedirs(out, exist_ok=True)
    for name, seed, power_of in SPECTRA:
        with open(os.path.join(out, name), "wb") as f:
            f.write(spk_bytes(spectrum(power_of, seed)))


if __name__ == "__main__":
    main()
