#!/usr/bin/python3
"""Reference numbers of the simulation's computations on the small piston system of the tests.

First let the test write the complex pressures of the system (from the build folder):
  CORVANA_WRITE_SIMULATION_FIXTURES=1 tests/qel_tests --gtest_filter='SimulationReferenceTest.*'
then run with Debian's interpreter from this folder: /usr/bin/python3 make_simulation_reference.py
Inputs (point, speaker, index, re, im): piston_fields.csv on the 241 points of the base-ten 1/24-octave
grid, piston_bins.csv on 1025 bins of a 48 kHz grid, piston_arrival.csv the shifted 8193-bin spectrum of
speaker 0 at point 0. Output piston_expected.csv (kind, a, b, c, value):
  0  band level: band type, point, band index; per frequency |sum p|^2 up to 1570.796 rad/s, sum |p|^2
     above; trapezoid over the band's angular frequencies divided by the band width; 10 log10 of it
     over (20 uPa)^2, floored at the smallest normal double
  1  level at each grid frequency: point, grid index
  2  weighted mean of the third-octave band levels over the points (weights 0.2, 0.3, 0.5): type, 0, band
  3  auto-EQ sum as pressures: bin; sum of weight * level per bin, float32(2e-5 exp(S ln10/20))
  4  the same pressures referred to their mean magnitude over bins int(750/df) .. int(1500/df) - 1
  5  arrival: first sample of irfft(spectrum, 16384) whose square exceeds 1% of the largest square
"""

import math

import numpy as np

COHERENT_LIMIT = 1570.7963267948965
FLOOR = np.finfo(np.float64).tiny
WEIGHTS = [0.2, 0.3, 0.5]
TWO_PI = 6.283185307179586


def read_fields(name):
    rows = np.loadtxt(name, delimiter=',', skiprows=1)
    points = int(rows[:, 0].max()) + 1
    n = int(rows[:, 2].max()) + 1
    out = np.zeros((points, 2, n), dtype=complex)
    for p, s, k, re, im in rows:
        out[int(p), int(s), int(k)] = complex(re, im)
    return out


def squared(fields, omegas):
    coherent = np.abs(fields.sum(axis=0)) ** 2
    energetic = (np.abs(fields) ** 2).sum(axis=0)
    return np.where(omegas > COHERENT_LIMIT, energetic, coherent)


def level(sq):
    return 10.0 * np.log10(np.maximum(sq / (2e-5 * 2e-5), FLOOR))


def band_level(sq, omegas):
    if len(omegas) < 2:
        return level(0.0)
    total = ((sq[:-1] + sq[1:]) * np.diff(omegas)).sum()
    return level(total * 0.5 / (omegas[-1] - omegas[0]))


# type: (grid points of band i, number of bands)
BANDS = {0: (lambda i: range(0, 241), 1), 2: (lambda i: range(24 * i, 24 * i + 25), 10),
         3: (lambda i: range(8 * i, 8 * i + 9), 30)}

if __name__ == '__main__':
    rows = []
    fields = read_fields('piston_fields.csv')
    grid_omegas = TWO_PI * 1000.0 * 10.0 ** ((np.arange(241) - 132) * 0.3 / 24.0)
    sq = [squared(fields[p], grid_omegas) for p in range(fields.shape[0])]
    for btype, (members, count) in BANDS.items():
        for p in range(len(sq)):
            for i in range(count):
                k = np.array(list(members(i)))
                rows.append((0, btype, p, i, band_level(sq[p][k], grid_omegas[k])))
    for p in range(len(sq)):
        for k, v in enumerate(level(sq[p])):
            rows.append((1, p, k, 0, v))
    members, count = BANDS[3]
    for i in range(count):
        k = np.array(list(members(i)))
        rows.append((2, 3, 0, i, sum(w * band_level(sq[p][k], grid_omegas[k]) for p, w in enumerate(WEIGHTS))))

    bins = read_fields('piston_bins.csv')
    n = bins.shape[2]
    step = math.pi * 48000.0 / (n - 1)
    omegas = np.arange(n) * step
    total = sum(w * level(squared(bins[p], omegas)) for p, w in enumerate(WEIGHTS))
    pressures = (np.exp(total * 0.1151292546497023) * 2e-5).astype(np.float32)
    df = step / TWO_PI
    i0, i1 = int(750.0 / df), int(1500.0 / df)
    ref = np.abs(pressures[i0:i1].astype(np.float64)).mean()
    for i in range(n):
        rows.append((3, i, 0, 0, float(pressures[i])))
        rows.append((4, i, 0, 0, float(pressures[i]) / ref))

    spectrum = read_fields('piston_arrival.csv')[0, 0]
    impulse = np.fft.irfft(spectrum, 2 * (len(spectrum) - 1))
    energy = impulse ** 2
    above = np.nonzero(energy > energy.max() * 10.0 ** (-20.0 / 10.0))[0]
    rows.append((5, 0, 0, 0, float(above[0]) if len(above) else float(len(energy))))

    with open('piston_expected.csv', 'w') as out:
        out.write('kind,a,b,c,value\n')
        for row in rows:
            out.write('%d,%d,%d,%d,%s\n' % (row[0], row[1], row[2], row[3], repr(float(row[4]))))
