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

The scenario of scenario_reference.json (tests/qel/simulation/scenarioreference_test.cpp): let the
test write scenario_export.csv (same variable, filter 'ScenarioReferenceTest.*'), then run this script.
The export (case, kind, a, b, c, k, re, im) holds the parts of the acoustic system built at 0 dB input
levels and the levels the switched-on simulation reports; see read_scenario for its kinds. The script
walks the signal flow itself: a speaker input's chain is the excitation, the chain of the DSP output
feeding it and the speaker's normalising gain; a DSP output's chain is its filter times the sum over
the inputs routed to it of (input filter times that input's chain); the virtual matrix's outputs
0..n-1 carry the reported analog level (volts), n..2n-1 the digital one (dBFS), none: gain 1. A
speaker's field is the sum over its inputs of chain times radiator field; fields sum coherently up to
the scenario's "coherent_threshold" (Hz, from the export), energetically above. Output scenario_expected.csv (case, kind, a, b, value):
  0  level at a response frequency: point, frequency index
  1  band level at a point: trapezoid over the band's frequencies divided by the excitation's bin
     width (the band's width without excitation)
  2  nominal delay of the delay system: the excitation's and every stage's delay along its first
     input's chain, the least over a sum's branches
  3  its arrival at point 0 (as kind 5 above, the spectrum shifted by 0.170667 s - nominal -
     propagation, the shift taken off again)
The subsystem's curves (test 'ScenarioReferenceTest.TheSubsystemsCurvesAreWhatNumpyFinds'): the test
writes autoeq_export.csv (case 2: the subsystem's own build on the bins it names, kind 13, and its
configuration, kind 12); the script walks it as above to the listener position, turns the levels into
single-precision pressures float32(2e-5 exp(L ln10/20)), refers them to their mean over bins
int(750/df) .. int(1500/df) - 1 and forms the model curve as ../filters/make_autoeq_reference.py does,
for each bin whose smoothing window lies among the exported consecutive bins. Output
autoeq_expected.csv (kind, bin, value): 0 the referred response, 1 the model curve.
What it does not model: the radiators (their fields at the points come from the export) and the DSP
filters (their values come from the export), the excitation spectrum (its values too).
"""

import json

import math
import os

import sys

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


def squared(fields, omegas, limit=COHERENT_LIMIT):
    coherent = np.abs(fields.sum(axis=0)) ** 2
    energetic = (np.abs(fields) ** 2).sum(axis=0)
    return np.where(omegas > limit, energetic, coherent)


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

def piston():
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


def arrival_sample(spectrum):
    impulse = np.fft.irfft(spectrum, 2 * (len(spectrum) - 1))
    energy = impulse ** 2
    above = np.nonzero(energy > energy.max() * 10.0 ** (-20.0 / 10.0))[0]
    return float(above[0]) if len(above) else float(len(energy))


# Export kinds
OMEGA, FILTER, FILTER_DELAY, ROUTING, CONNECTION, NORMALIZE, RADIATOR, EXCITATION, EXCITATION_DELAY, \
    FACTS, INPUT_LEVEL, ARRIVAL_FIELD = range(12)
ARRIVAL_CENTRE_S = 0.17066666666666666
STANDARD_RATE = 48000.0


class Case:
    """One case of the export: the system's parts as arrays over the joined omegas."""

    def __init__(self, rows):
        self.omegas = {0: {}, 1: {}}
        self.filters, self.filter_delays, self.routing, self.connections = {}, {}, {}, {}
        self.normalize, self.radiators, self.excitation, self.levels = {}, {}, {}, {}
        self.arrival = {}
        for kind, a, b, c, k, re, im in rows:
            v = complex(re, im)
            if kind == OMEGA:
                self.omegas[a][k] = re
            elif kind == FILTER:
                self.filters.setdefault((a, b, c), {})[k] = v
            elif kind == FILTER_DELAY:
                self.filter_delays[(a, b, c)] = re
            elif kind == ROUTING:
                self.routing.setdefault((a, b), []).append(c)
            elif kind == CONNECTION:
                self.connections[(a, b, c)] = (k, int(re))
            elif kind == NORMALIZE:
                self.normalize[a] = re
            elif kind == RADIATOR:
                self.radiators.setdefault((a, b, c), {})[k] = v
            elif kind == EXCITATION:
                self.excitation[k] = v
            elif kind == EXCITATION_DELAY:
                self.excitation_delay = re
            elif kind == FACTS and a == 0:
                self.vm, self.subsystems = b, c
            elif kind == FACTS and a == 1:
                self.delay_speaker = b
            elif kind == FACTS and a == 2:
                self.band_width = re
            elif kind == FACTS and a == 3:
                self.propagation = re
            elif kind == FACTS and a == 4:
                self.coherent_limit = TWO_PI * re
            elif kind == INPUT_LEVEL:
                self.levels[(a, b)] = re
            elif kind == ARRIVAL_FIELD:
                self.arrival[k] = v
        self.n_response = len(self.omegas[0])
        joined = [self.omegas[0][k] for k in range(self.n_response)]
        joined += [self.omegas[1][k] for k in range(len(self.omegas[1]))]
        self.joined = np.array(joined)
        as_array = lambda d: np.array([d[k] for k in range(len(self.joined))])
        self.filters = {key: as_array(v) for key, v in self.filters.items()}
        self.radiators = {key: as_array(v) for key, v in self.radiators.items()}
        self.excitation = as_array(self.excitation)

    def level_gain(self, dsp, output):
        if dsp != self.vm:
            return 1.0
        if output < self.subsystems:
            return self.levels.get((0, output), 1.0)
        dbfs = self.levels.get((1, output - self.subsystems))
        return 1.0 if dbfs is None else 10.0 ** (dbfs / 20.0)

    def input_chain(self, is_speaker, index, i, path=()):
        source = self.connections.get((is_speaker, index, i))
        v = np.ones(len(self.joined), dtype=complex)
        if source is not None:
            v = self.output_chain(source[0], source[1], path)
        if is_speaker:
            v = v * self.normalize[index]
        return v

    def output_chain(self, dsp, output, path):
        if (dsp, output) in path:
            raise ValueError('routing loop through DSP %d output %d' % (dsp, output))
        path = path + ((dsp, output),)
        total = np.zeros(len(self.joined), dtype=complex)
        for j in self.routing.get((dsp, output), []):
            total += self.input_chain(0, dsp, j, path) * self.filters[(dsp, 0, j)]
        return self.filters[(dsp, 1, output)] * self.level_gain(dsp, output) * total

    def input_delay(self, is_speaker, index, i, path=()):
        source = self.connections.get((is_speaker, index, i))
        return 0.0 if source is None else self.output_delay(source[0], source[1], path)

    def output_delay(self, dsp, output, path):
        path = path + ((dsp, output),)
        branches = [self.input_delay(0, dsp, j, path) + self.filter_delays[(dsp, 0, j)]
                    for j in self.routing.get((dsp, output), [])]
        return self.filter_delays[(dsp, 1, output)] + (min(branches) if branches else np.finfo(np.float64).max)

    def speaker_field(self, speaker, point):
        field = np.zeros(len(self.joined), dtype=complex)
        i = 0
        while (speaker, i, point) in self.radiators:
            field += self.excitation * self.input_chain(1, speaker, i) * self.radiators[(speaker, i, point)]
            i += 1
        return field

    def squared(self, point):
        speakers = sorted(self.normalize)
        return squared(np.array([self.speaker_field(s, point) for s in speakers]), self.joined, self.coherent_limit)


def scenario():
    with open('scenario_reference.json') as f:
        reference = json.load(f)
    export = np.loadtxt('scenario_export.csv', delimiter=',', skiprows=1)
    rows = []
    for kase in sorted(set(int(x) for x in export[:, 0])):
        part = [(int(r[1]), int(r[2]), int(r[3]), int(r[4]), int(r[5]), r[6], r[7]) for r in export if int(r[0]) == kase]
        case = Case(part)
        assert np.allclose(case.joined[:case.n_response], TWO_PI * np.array(reference['frequencies_hz']))
        n = case.n_response
        band = case.joined[n:]
        for p in range(len(reference['points'])):
            sq = case.squared(p)
            if p < reference['response_points']:
                for k, v in enumerate(level(sq[:n])):
                    rows.append((kase, 0, p, k, v))
            if len(band) < 2:
                rows.append((kase, 1, p, 0, level(0.0)))
            else:
                width = case.band_width if case.band_width > 0.0 else band[-1] - band[0]
                total = ((sq[n:-1] + sq[n + 1:]) * np.diff(band)).sum()
                rows.append((kase, 1, p, 0, level(total * 0.5 / width)))
        nominal = case.excitation_delay + case.input_delay(1, case.delay_speaker, 0)
        rows.append((kase, 2, 0, 0, nominal))
        spectrum = np.array([case.arrival[k] for k in range(len(case.arrival))])
        pre_shift = ARRIVAL_CENTRE_S - nominal - case.propagation
        step = math.pi * STANDARD_RATE / (len(spectrum) - 1)
        shifted = spectrum * np.exp(-1j * np.arange(len(spectrum)) * step * pre_shift)
        rows.append((kase, 3, 0, 0, arrival_sample(shifted) / STANDARD_RATE - pre_shift))
    with open('scenario_expected.csv', 'w') as out:
        out.write('case,kind,a,b,value\n')
        for row in rows:
            out.write('%d,%d,%d,%d,%s\n' % (row[0], row[1], row[2], row[3], repr(float(row[4]))))


AUTOEQ_SETTING, AUTOEQ_BIN = 12, 13
GRID_BINS = 8193
GRID_DF = 24000.0 / (GRID_BINS - 1)


def autoeq():
    sys.path.insert(0, os.path.join('..', 'filters'))
    from make_autoeq_reference import target
    export = np.loadtxt('autoeq_export.csv', delimiter=',', skiprows=1)
    part = [(int(r[1]), int(r[2]), int(r[3]), int(r[4]), int(r[5]), r[6], r[7]) for r in export]
    case = Case(part)
    settings = {a: re for kind, a, b, c, k, re, im in part if kind == AUTOEQ_SETTING}
    bins = np.array([a for kind, a, b, c, k, re, im in sorted(part, key=lambda r: r[4]) if kind == AUTOEQ_BIN])
    assert np.allclose(case.joined, bins * TWO_PI * GRID_DF)
    levels = level(case.squared(0))
    pressures = (2e-5 * np.exp(levels * math.log(10.0) / 20.0)).astype(np.float32).astype(np.float64)
    values = np.abs(pressures)
    values[~np.isfinite(values)] = 0.0
    # The consecutive bins from 0 on: the reference band and the smoothing windows must lie in them.
    full = int(np.nonzero(bins != np.arange(len(bins)))[0][0]) if (bins != np.arange(len(bins))).any() else len(bins)
    i0, i1 = int(750.0 / GRID_DF), int(1500.0 / GRID_DF)
    assert i1 <= full
    ref = values[i0:i1].mean()
    rows = [(0, int(b), pressures[j] / ref) for j, b in enumerate(bins)]
    cfg = (int(settings[0]), settings[1], int(settings[2]), int(settings[3]), settings[4], int(settings[5]),
           settings[6], settings[7], settings[8], [])
    c = 2.0 ** (1.0 / cfg[7])
    cap = 10.0 ** (cfg[8] / 20.0)
    csum = np.cumsum(values[:full])
    targets = target(cfg, np.arange(full) * GRID_DF)
    for i in range(full):
        f = i * GRID_DF
        lo = math.floor((f / c) / GRID_DF + 0.5)
        hi = min(GRID_BINS - 1, math.floor((c * f) / GRID_DF + 0.5))
        if hi >= full:
            break
        below = csum[lo - 1] if lo > 0 else 0.0
        smooth = (csum[hi] - below) / (hi - lo + 1)
        with np.errstate(divide='ignore', invalid='ignore'):
            gain = ref / smooth * targets[i]
        rows.append((1, i, cap if np.isnan(gain) else min(gain, cap)))
    with open('autoeq_expected.csv', 'w') as out:
        out.write('kind,bin,value\n')
        for row in rows:
            out.write('%d,%d,%s\n' % (row[0], row[1], repr(float(row[2]))))


if __name__ == '__main__':
    os.chdir(os.path.dirname(os.path.abspath(__file__)))
    piston()
    scenario()
    autoeq()
