#!/usr/bin/python3
"""Reference numbers of the simulation's computations on the small piston system of the tests.

First let the test write the complex pressures of the system (from the build folder):
  CORVANA_WRITE_SIMULATION_FIXTURES=1 tests/qel_tests --gtest_filter='SimulationReferenceTest.*'
then run with Debian's interpreter from this folder: /usr/bin/python3 make_simulation_reference.py
The script models the system (two_by_two: its pistons, their internal filters, the DSP's stages, the
normalising gains) and uses its own fields in place of the exported ones, which it only compares
with them (it stops when they differ by more than 1e-9 of the largest): piston_fields.csv on the 241
points of the base-ten 1/24-octave grid, piston_bins.csv on 1025 bins of a 48 kHz grid,
piston_arrival.csv the shifted 8193-bin spectrum of speaker 0 at point 0 (point, speaker, index, re,
im). Output piston_expected.csv (kind, a, b, c, value):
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
levels and the levels and headrooms the switched-on simulation reports; see Case for its kinds.
Modelled here from the JSON, the built-in definitions' parameters (make_speaker_library.cpp,
resources/model_config.json, a new scenario's and subsystem's settings) and the description files
under resources/fax (class Model), in place of
the exported parts, which are only compared with the model (the script stops, naming the part, when they
differ by more than 1e-6 of a filter's size, 1e-12 s in a nominal delay, 1e-6 dB in a level or headroom,
or when a routing, connection or the set of levels differs):
  - the virtual matrix: unity filters, two outputs per subsystem (analog, then digital), which of its
    outputs feeds each amplifier's and each beam-steered system's input (by the input's class and the
    subsystem of the systems the input plays);
  - each first-generation amplifier: its hardware outputs (the channel each plays, the input each
    channel plays), each channel's filter from its gain, delay in samples and polarity and the preset's
    gain structure (default maximum voltage and amplifier gain of the descriptions, the ADC level of the
    input's class), the speaker inputs its hardware outputs feed;
  - the piston systems of the built-in descriptions ("Point 8", "Sub 18", the "RK Line" as a new
    line array hangs, the "M Cluster BS" of setup "ab"): their radiators' fields at the points (the
    corrected piston, the internal Linkwitz-Riley filter by scipy) and their normalising gains;
  - each logical-channel amplifier: the input each output plays, each output's filter (the empty
    crossover preset's channel through the model's gain structure of resources/model_config.json:
    0 dB for a model it does not list), its inputs' default gains, the speaker inputs its outputs
    feed, the virtual-matrix outputs feeding its inputs;
  - the excitation: a new scenario's spectrum ("Pink Noise", read from its .spk file under
    resources/kep) at 1 V in the scenario's build, none in a subsystem's own build; a new scenario's
    coherent limit (50 Hz);
  - the beam-steered system's DSP: its input played by one output per element, each output feeding
    its element; the input at the preset's defaults (unity); each output the setup's channel as a
    newly added system's preset holds it (the beam filters are off until an optimisation runs): the
    "bypass" filter with the channel's delay (minus the amplifier type's latency shift for the first
    component's channels) folded into a 512-tap FIR (whole samples kept as a delay, the rest sampled
    on the standard grid, moved to the middle of the taps, Tukey window of ratio 0.5), the FIR's
    nearest bin of its single-precision spectrum, the whole delay and latency, the gain structure of
    the stored items (DAC level rounded to the "maxv" step); nominal delay half the taps plus delay and
    latency (see firized_channel, beam_channels);
  - the input levels the switched-on simulation reports (Model.input_levels): per subsystem and input
    class the least headroom at 0 dB of its systems, each the least over its inputs of the pistons'
    power (400 W into 8 ohms, behind their internal filter), the DSP outputs' band limiters (as many
    as the output item's description gives, each counted whether active or not: the beam's "lim"
    band and the defaults of the others) and the DSP inputs' clips (a first-generation amplifier's
    ADC level in dBV for analog inputs, 0 dBFS for digital ones), each for the excitation through the
    chain up to it on the standard grid; and the headroom the simulation reports for each system
    (its own less its class's level) with what limits it;
  - the omegas (the response's frequencies, the band's lower edges), the delay system's arrival
    field at the first point (chain times fields on the standard grid) and its flight there.
The script walks the signal flow itself: a speaker input's chain is the excitation, the chain of the
DSP output feeding it and the speaker's normalising gain; a DSP output's chain is its filter times the
sum over the inputs routed to it of (input filter times that input's chain); the virtual matrix's
outputs 0..n-1 carry the modelled analog level (volts), n..2n-1 the digital one (dBFS), none: gain 1.
A speaker's field is the sum over its inputs of chain times radiator field; fields sum coherently up
to the scenario's coherent limit, energetically above. Output
scenario_expected.csv (case, kind, a, b, value):
  0  level at a response frequency: point, frequency index
  1  band level at a point: trapezoid over the band's frequencies divided by the excitation's bin
     width (the band's width without excitation)
  2  nominal delay of the delay system: the excitation's and every stage's delay along its first
     input's chain, the least over a sum's branches
  3  its arrival at point 0 (as kind 5 above, the spectrum shifted by 0.170667 s - nominal -
     propagation, the shift taken off again)
The subsystem's curves (test 'ScenarioReferenceTest.TheSubsystemsCurvesAreWhatNumpyFinds'): the test
writes autoeq_export.csv (case 2: the subsystem's own build on the bins it names, kind 13, and its
configuration, kind 12, which must be a new subsystem's: NEW_SUBSYSTEM_AUTOEQ); the script walks it
as above to the listener position, turns the levels into
single-precision pressures float32(2e-5 exp(L ln10/20)), refers them to their mean over bins
int(750/df) .. int(1500/df) - 1 and forms the model curve as ../filters/make_autoeq_reference.py does,
for each bin whose smoothing window lies among the exported consecutive bins. Output
autoeq_expected.csv (kind, bin, value): 0 the referred response, 1 the model curve.
The subsystem's build is modelled as the scenario's (its first-generation amplifier and its two
piston systems at the test's listener position; it has no virtual matrix).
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

def two_by_two(omegas, point):
    """The fields of the two speakers of tests/qel/simulation/pistonsystem.h's twoByTwo at point:
    each speaker two pistons with a flat response on the standard grid (radius 0.1 m at its origin,
    0.04 m 0.35 m above it behind a gain of 0.8 and 0.2 ms), turned by 0.4 rad per speaker, fed by
    its own DSP output (gain 2 after 3 ms; gain 0.5 after 1.5 ms at a phase of 0.2 rad) with its
    normalising gain (0 dB; -2 dB)."""
    omegas = np.asarray(omegas)
    gain_delay = lambda gain, delay, phase=0.0: gain * np.exp(1j * (phase - omegas * delay))
    outputs = [gain_delay(2.0, 0.003), gain_delay(0.5, 0.0015, 0.2)]
    positions = [(0.0, 0.0, 1.5), (0.0, 4.0, 1.5)]
    elements = [(0.1, (0.0, 0.0, 0.0), 1.0), (0.04, (0.0, 0.0, 0.35), gain_delay(0.8, 0.0002))]
    fields = []
    for s in range(2):
        v = np.array([single(c) for c in point]) - np.array(positions[s])
        phi = 0.4 * s
        q = np.array([math.cos(phi) * v[0] - math.sin(phi) * v[1], math.sin(phi) * v[0] + math.cos(phi) * v[1], v[2]])
        chain = outputs[s] * math.exp((0.0 if s == 0 else -2.0) * math.log(10.0) / 20.0)
        field = np.zeros(len(omegas), dtype=complex)
        for radius, origin, internal in elements:
            field += chain * internal * piston_field(radius, omegas, q - np.array(origin), STANDARD_BINS)
        fields.append(field)
    return np.array(fields)


TWO_BY_TWO_POINTS = [(5.0, 0.0, 1.2), (3.0, 4.0, 0.0), (10.0, -2.0, 1.7)]


def modelled_fields(name, omegas):
    """The two-by-two system's fields at its points on omegas in place of the exported ones of name,
    which must lie within 1e-9 of their largest value."""
    exported = read_fields(name)
    fields = np.array([two_by_two(omegas, p) for p in TWO_BY_TWO_POINTS])
    difference = float(abs(fields - exported).max() / abs(exported).max())
    print('%s: the model is %.3g of the largest field from the export' % (name, difference))
    if fields.shape != exported.shape or difference > 1e-9:
        raise ValueError('the export %s differs from the model' % name)
    return fields


def piston():
    rows = []
    grid_omegas = TWO_PI * 1000.0 * 10.0 ** ((np.arange(241) - 132) * 0.3 / 24.0)
    fields = modelled_fields('piston_fields.csv', grid_omegas)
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

    n = 1025
    step = math.pi * 48000.0 / (n - 1)
    omegas = np.arange(n) * step
    bins = modelled_fields('piston_bins.csv', omegas)
    total = sum(w * level(squared(bins[p], omegas)) for p, w in enumerate(WEIGHTS))
    pressures = (np.exp(total * 0.1151292546497023) * 2e-5).astype(np.float32)
    df = step / TWO_PI
    i0, i1 = int(750.0 / df), int(1500.0 / df)
    ref = np.abs(pressures[i0:i1].astype(np.float64)).mean()
    for i in range(n):
        rows.append((3, i, 0, 0, float(pressures[i])))
        rows.append((4, i, 0, 0, float(pressures[i]) / ref))

    # Speaker 0 at point 0 on the standard grid, shifted as the delay task shifts it: the pre-shift
    # centres the nominal delay (its DSP output's 3 ms) and the flight from the speaker (in single
    # precision, as the test measures it) in the arrival window.
    standard = np.arange(STANDARD_BINS) * math.pi * STANDARD_RATE / (STANDARD_BINS - 1)
    flight = np.array(TWO_BY_TWO_POINTS[0], dtype=np.float32) - np.array((0.0, 0.0, 1.5), dtype=np.float32)
    flight_s = single(math.sqrt(float(np.dot(flight.astype(np.float64), flight.astype(np.float64))))) / SPEED_OF_SOUND
    pre_shift = ARRIVAL_CENTRE_S - 0.003 - flight_s
    spectrum = two_by_two(standard, TWO_BY_TWO_POINTS[0])[0] * np.exp(-1j * standard * pre_shift)
    exported = read_fields('piston_arrival.csv')[0, 0]
    difference = float(abs(spectrum - exported).max() / abs(exported).max())
    print('piston_arrival.csv: the model is %.3g of the largest value from the export' % difference)
    if difference > 1e-9:
        raise ValueError('the export piston_arrival.csv differs from the model')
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

# The built-in description files, for the parameters a first-generation preset starts with.
FAX = os.path.join('..', '..', '..', 'resources', 'fax')
ZERO_DBU_V = 0.7746
# Digital inputs reach full scale at 1 V, in dBu of sqrt(0.6) V (the maximum voltage's conversion
# above rounds that reference to 0.7746 V, as the presets' tables do).
DIGITAL_ADC_IN_DBU = -10.0 * math.log10(0.6)
# The level a first-generation amplifier's analog input reaches full scale at: its preset's context
# answers no "adc-in-dbu", so the device type's own default holds (29.8 dBu for type 154; see
# FIRST_GENERATION_OUTPUTS for the hardware outputs).
FIRST_GENERATION_ANALOG_ADC_IN_DBU = 29.8
# Hardware outputs per first-generation device type (the amplifier characteristic's largest count).
FIRST_GENERATION_OUTPUTS = {154: 4}
ANALOG_TYPES = {3, 4, 5, 6, 20, 21, 22}
DIGITAL_TYPES = {7, 8, 9, 10, 11, 12, 13, 14, 15, 23, 24, 25}


def hardware_params(vendor, device_type, model):
    """The ADC level and per amplifier channel (external gain, DAC level) in dB(u) that
    resources/model_config.json gives a logical-channel model; none: the preset's context answers
    nothing and the gain structure reads 0 dB(u) throughout."""
    with open(os.path.join('..', '..', '..', 'resources', 'model_config.json')) as f:
        config = json.load(f)
    for entry in config.get('hardware_params', []):
        if (entry['vid'], entry['dti'], entry['mid']) == (vendor, device_type, model):
            return entry['adc_in_dbu'], [(c['extgain_db'], c['dac_out_dbu']) for c in entry['amps']['#0']]
    return 0.0, []


def fax_default(tag, files=('dsp.fax', 'system_base.fax'), field='default-value'):
    """The default value (or another field) of tag in the first of the description files that
    describes it."""
    import xml.etree.ElementTree as ET
    for name in files:
        for item in ET.parse(os.path.join(FAX, name)).getroot().iter('tree-item-properties'):
            if item.findtext('xml-tag') == tag:
                return float(item.findtext(field))
    raise KeyError(tag)


def fax_min_children(tag, parent, files):
    """How many children of tag an item of parent has at least, in the first description file whose
    family of parent names tag."""
    import xml.etree.ElementTree as ET
    for name in files:
        for family in ET.parse(os.path.join(FAX, name)).getroot().iter('family'):
            if family.findtext('parent') != parent:
                continue
            for child in family.iter('child'):
                if child.findtext('xml-tag') == tag:
                    return int(child.findtext('min-elements') or 0)
    raise KeyError(tag)


def item_rounded(value, tag, files):
    """value as an item of tag stores it: rounded half up to its transform factor's step."""
    factor = fax_default(tag, files, 'transform-factor')
    return math.floor(value * factor + 0.5) / factor


# The piston systems of the built-in descriptions (resources/speaker_library/make_speaker_library.cpp):
# per speaker input the pistons it drives (radius and centre in metres, in the system's coordinates:
# x forward, z up), and the internal filter of every piston (None, or a Linkwitz-Riley low pass of the
# given order and corner in Hz). Each piston's measured response there is flat.spk: magnitude 1 on 65
# bins of a 48 kHz grid.
def rk_line_inputs(tops=4):
    """The RK Line as a new system hangs: the RK Grid frame at the system's origin, then the default
    four RK 10 at mount angles of 0, each hung at the one above's pivot (0, 0, -0.4) plus the shift
    (0, 0, -0.02) of a top-to-top connection under the grid (the grid's own pivot has none); each
    RK 10 two pistons of 0.12 m at +-0.1 m in z."""
    origins = [-0.4 - 0.42 * i for i in range(tops)]
    return [[(0.12, (0.0, 0.0, z + 0.1), 0.0), (0.12, (0.0, 0.0, z - 0.1), 0.0)] for z in origins]


def cluster_inputs(radii):
    """A beam-steered M cluster of the given elements' radii (setup "ab": M A of 0.1 m over M B of
    0.15 m), one input each: element i 0.5 i m below the origin, tilted 10 i degrees downwards."""
    return [[(radius, (0.0, 0.0, -0.5 * i), -10.0 * i)] for i, radius in enumerate(radii)]


# The systems whose first component is a frame.
LINE_ARRAYS = {'zelvo.rk.line'}
PISTON_SYSTEMS = {
    'zelvo.general.point_sys': ([[(0.1, (0.0, 0.0, 0.0), 0.0)]], None),
    'zelvo.general.sub_sys': ([[(0.22, (0.0, 0.0, 0.0), 0.0)]], (4, 100.0)),
    'zelvo.rk.line': (rk_line_inputs(), None),
    ('zelvo.m.cluster_bs', 'ab'): (cluster_inputs([0.1, 0.15]), None),
}


# The DSP channels of a beam-steered setup (make_speaker_library.cpp): per element of the setup, in
# order, its component's DSP channels, each playing the "bypass" filter (no FIR, IIR or EQ; gain and
# delay 0) with a DAC level of 18 dBu and an amplifier gain of 32 dB behind an ADC level of 12 dBu (the
# first DSP's). The cluster's amplifier type (273) shifts the first component's channels by a latency
# of -10.4 us, which the channel's delay takes back.
BEAM_SETUPS = {('zelvo.m.cluster_bs', 'ab'): {'channels': [[(18.0, 32.0)], [(18.0, 32.0)]], 'adc_in_dbu': 12.0}}
FIRST_COMPONENT_LATENCY_S = -1.04e-5
# The description files of the beam amplifier type's preset, for the steps its items store.
BEAM_FAX = ('tqro.fax', 'system_base.fax')
# A channel is folded into a FIR of this many taps, declared to delay by half of them.
BEAM_FIR_TAPS = 512


# Every built-in piston takes 400 W (AES) into 8 ohms (make_speaker_library.cpp's piston()).
PISTON_MAX_V2 = 400.0 * 8.0
# The beam-steered setups' limiter ("lim" of the M range): 800 W of the amplifier into 8 ohms, one
# band at 400 W; the preset's further band limiters keep their defaults.
BEAM_LIMITER = {'amp_max_power': 800.0, 'impedance': 8.0, 'thresholds': [400.0]}
# A channel item without "maxw" does not limit the power.
UNLIMITED_POWER_W = 1e9
# A first-generation amplifier's analog input clips at its ADC level in dBV (0 dBu as sqrt(0.6) V); a
# digital one at 0 dBFS.
DBU_TO_DBV = -10.0 * math.log10(0.6)


def band_limits(files, impedance=None, max_w=None, thresholds=()):
    """The squared voltages 2 x impedance x min(maximum power, threshold) of an output item's band
    peak limiters (as many as its description gives it, active or not: the headroom counts each),
    from the given values or else the item's defaults; bands flat (no EQ of theirs is active)."""
    n = fax_min_children('band-peaklimiter', 'output', files)
    impedance = impedance if impedance is not None else fax_default('impedance', files)
    if max_w is None:
        max_w = fax_default('maxw', files) if fax_has_child('output', 'maxw', files) else UNLIMITED_POWER_W
    out = []
    for k in range(n):
        threshold = thresholds[k] if k < len(thresholds) else fax_default('powerthreshold', files)
        out.append(2.0 * impedance * min(max_w, threshold))
    return out


def fax_has_child(parent, tag, files):
    """Whether the first description file with a family of parent names tag in it."""
    import xml.etree.ElementTree as ET
    for name in files:
        for family in ET.parse(os.path.join(FAX, name)).getroot().iter('family'):
            if family.findtext('parent') == parent:
                return any(c.findtext('xml-tag') == tag for c in family.iter('child'))
    return False


def tukey(n, ratio):
    """The program's Tukey window in single precision: cosine tapers over ratio/2 of the n - 1
    intervals at each end."""
    w = np.ones(n, dtype=np.float32)
    last = np.float32(n - 1)
    dl = np.float32(ratio) * last * np.float32(0.5)
    for i in range(n):
        if np.float32(i) >= dl:
            break
        u = np.float32(i) / dl
        w[i] = np.float32(0.5) * (np.float32(1.0) + np.float32(math.cos(math.pi * (float(u) - 1.0))))
    dr = float(last) * ratio * 0.5
    start = max(0, math.ceil(float(np.float32(1.0 - 0.5 * ratio) * last)))
    for i in range(start, n):
        v = float(np.float32(2.0) / np.float32(ratio)) - i / dr
        w[i] = np.float32(0.5 * (1.0 + math.cos(math.pi * (1.0 - v))))
    return w


def firized_channel(delay_s):
    """A channel of gain 1 and the given delay as the program folds it into a FIR: the delay's whole
    samples (rounded half away from zero) stay a delay; the rest, sampled on the standard grid in
    single precision, is transformed to the time domain, moved to the middle of the taps and windowed
    by tukey(taps, 0.5). Gives the FIR's spectrum on the standard grid (single precision, from the
    single-precision taps) and the whole delay in s."""
    samples = delay_s * STANDARD_RATE
    whole = math.copysign(math.floor(abs(samples) + 0.5), samples) / STANDARD_RATE
    step = math.pi * STANDARD_RATE / (STANDARD_BINS - 1)
    rest = np.exp(-1j * np.arange(STANDARD_BINS) * step * (delay_s - whole)).astype(np.complex64)
    impulse = np.fft.irfft(rest.astype(np.complex128), 2 * (STANDARD_BINS - 1))
    half = BEAM_FIR_TAPS // 2
    taps = (tukey(BEAM_FIR_TAPS, 0.5) * np.roll(impulse, half)[:BEAM_FIR_TAPS].astype(np.float32)).astype(np.float32)
    spectrum = np.fft.rfft(taps.astype(np.float64), 2 * (STANDARD_BINS - 1)).astype(np.complex64)
    return spectrum.astype(np.complex128), whole


def standard_grid():
    return np.arange(STANDARD_BINS) * math.pi * STANDARD_RATE / (STANDARD_BINS - 1)


def beam_channels(system):
    """Per output of a beam-steered system's DSP: its filter as a function of omegas (the FIR's
    nearest bin, the whole delay and the latency, the gain structure of the stored items) and its
    nominal delay (half the taps, the whole delay and the latency)."""
    setup = BEAM_SETUPS[definition_key(system)]
    step = math.pi * STANDARD_RATE / (STANDARD_BINS - 1)
    out = []
    for component, channels in enumerate(setup['channels']):
        for dac_out_dbu, amp_gain_db in channels:
            latency = FIRST_COMPONENT_LATENCY_S if component == 0 else 0.0
            spectrum, whole = firized_channel(0.0 - latency)
            max_v = item_rounded(ZERO_DBU_V * 10.0 ** (dac_out_dbu / 20.0), 'maxv', BEAM_FAX)
            amp_gain = item_rounded(amp_gain_db, 'extgain', BEAM_FAX)
            gain_db = 20.0 * math.log10(max_v / ZERO_DBU_V) - setup['adc_in_dbu'] + amp_gain
            gain = 10.0 ** (gain_db / 20.0)
            delay = whole + latency

            def value(w, spectrum=spectrum, gain=gain, delay=delay):
                w = np.asarray(w)
                bins = np.floor(w / step + 0.5).astype(int)
                return spectrum[bins] * gain * np.exp(-1j * w * delay)

            out.append((value, BEAM_FIR_TAPS // 2 / STANDARD_RATE + delay))
    return out


def definition_key(system):
    """A system's entry in PISTON_SYSTEMS: its definition, with its setup for a cluster."""
    return (system['definition'], system['setup']) if system.get('setup') else system['definition']
SPK_BINS = 65
# A new scenario's coherent-summation limit in Hz.
COHERENT_THRESHOLD_HZ = 50.0
# A new scenario's air: 20 degrees Celsius, no air absorption.
TEMPERATURE_C = 20.0
SPEED_OF_SOUND = 331.3 * math.sqrt(1.0 + TEMPERATURE_C / 273.15)
MAX_CORRECTION = 1e6


def single(x):
    """A value as the program holds it in single precision (positions, the response correction)."""
    return float(np.float32(x))


def piston_field(radius, omegas, q, spk_bins=None, spk_step=None):
    """A rigid piston in an infinite baffle at q (its axis x) whose on-axis magnitude at 1 m is the
    flat measured response: the correction, the measured magnitude over the piston's own per bin in
    single precision, is interpolated linearly (in single precision) between bins; below the first bin
    above 0 the measured magnitude over the piston's own at that frequency."""
    from scipy.special import j1
    r = math.sqrt(float(np.dot(q, q)))
    sin_theta = math.sqrt(q[1] ** 2 + q[2] ** 2) / r
    spk_bins = spk_bins or SPK_BINS
    spk_step = spk_step or math.pi * STANDARD_RATE / (spk_bins - 1)
    bins = np.arange(spk_bins) * spk_step
    with np.errstate(divide='ignore'):
        correction = np.minimum(1.0 / (radius * radius * bins * 0.025), MAX_CORRECTION).astype(np.float32)
    out = np.zeros(len(omegas), dtype=complex)
    for n, w in enumerate(omegas):
        u = w / spk_step
        if not 0.0 <= u < spk_bins:
            raise ValueError('%g rad/s is outside the measured response' % w)
        i = int(u)
        j = min(i + 1, spk_bins - 1)
        f = np.float32(u - i)
        source = radius * radius * (-w / 2.0) * 0.05
        if i == 0:
            on_axis = radius * radius * w * 0.025
            scale = source * (min(1.0 / on_axis, MAX_CORRECTION) if on_axis > 0.0 else MAX_CORRECTION)
        else:
            scale = source * float((np.float32(1.0) - f) * correction[i] + f * correction[j])
        k = w / SPEED_OF_SOUND
        x = k * radius * sin_theta
        directivity = 1.0 if x <= 0.0 else 2.0 * j1(x) / x
        out[n] = np.exp(1j * (math.pi / 2.0 - k * r)) / r * scale * directivity
    return out


def linkwitz_riley_low_pass(order, corner_hz, omegas):
    """The Linkwitz-Riley low pass as its Butterworth half squared, each bilinear-transformed at the
    standard rate with the corner pre-warped."""
    from scipy import signal
    b, a = signal.butter(order // 2, corner_hz, 'low', fs=STANDARD_RATE)
    _, h = signal.freqz(b, a, worN=np.asarray(omegas) / STANDARD_RATE)
    return h * h


def system_field(system, omegas, point, input_index):
    """A piston system's field for one input at point (metres): its position and the points in single
    precision, its azimuth turning the axes from x towards y."""
    inputs, lowpass = PISTON_SYSTEMS[definition_key(system)]
    pos = np.array([single(c) for c in system['pos']])
    phi = math.radians(system['dir_phi'])
    v = np.array([single(c) for c in point]) - pos
    q = np.array([math.cos(phi) * v[0] - math.sin(phi) * v[1], math.sin(phi) * v[0] + math.cos(phi) * v[1], v[2]])
    field = np.zeros(len(omegas), dtype=complex)
    for radius, centre, tilt_deg in inputs[input_index]:
        d = q - np.array(centre)
        t = math.radians(tilt_deg)
        # Turned about y: a negative tilt points the axis downwards.
        d = np.array([math.cos(t) * d[0] + math.sin(t) * d[2], d[1], math.cos(t) * d[2] - math.sin(t) * d[0]])
        field += piston_field(radius, omegas, d)
    if lowpass is not None:
        field = field * linkwitz_riley_low_pass(lowpass[0], lowpass[1], omegas)
    return field


# A new scenario's excitation: the fifth built-in spectrum ("Pink Noise"), at 1 V.
EXCITATION_FILE = os.path.join('..', '..', '..', 'resources', 'kep', 'excitation_spectra', 'noi18pnk-48khz-ls20hz.spk')
STANDARD_BINS = 8193


def read_spk(name):
    """The first channel of a .spk file: a 256-byte header (bin count, int32 at 0; sample rate,
    float64 at 4), then the real parts and the imaginary parts as float32, little-endian."""
    import struct
    with open(name, 'rb') as f:
        data = f.read()
    bins = struct.unpack_from('<i', data, 0)[0]
    rate = struct.unpack_from('<d', data, 4)[0]
    values = np.frombuffer(data, dtype='<f4', count=2 * bins, offset=256)
    return rate, values[:bins].astype(np.float64) + 1j * values[bins:].astype(np.float64)


def excitation(omegas, volts=1.0):
    """The excitation at omegas: the spectrum's nearest bin, scaled to volts over the energy the
    spectrum has per bin of the standard grid."""
    rate, spectrum = read_spk(EXCITATION_FILE)
    step = math.pi * rate / (len(spectrum) - 1)
    energy = float((abs(spectrum) ** 2).sum())
    scale = volts * math.sqrt(len(spectrum) / (STANDARD_BINS * energy))
    return scale * spectrum[np.round(np.asarray(omegas) / step).astype(int)], step


class Model:
    """The parts of one case the script derives from scenario_reference.json and the definitions:
    the virtual matrix (unity filters, two outputs per subsystem: analog ones first, then digital),
    each first-generation amplifier (its hardware outputs' gain structure, channel gain, delay and
    polarity; which input each plays; the virtual-matrix output feeding each input and the speaker
    input each hardware output feeds). DSP order: the virtual matrix (when the case has one), one DSP
    per beam-steered system in the systems' order, then the amplifiers in the file's order."""

    def __init__(self, reference, speakers, has_vm, points, systems=None):
        definitions = {s['name']: s['definition'] for s in reference['systems']}

        def speaker_input(route):
            """The speaker input a route's "component.N" names: the Nth component less the frames
            before the acoustic ones (the RK Line's grid is its component 0)."""
            frames = 1 if definitions[route['to']] in LINE_ARRAYS else 0
            return int(route['in'].split('.')[1]) - frames

        self.filters, self.filter_delays, self.routing, self.connections = {}, {}, {}, {}
        # The scenario's build takes the excitation; a subsystem's own build does not.
        self.excitation_on = has_vm
        self.radiators, self.normalize = {}, {}
        # What limits the input levels: per DSP output its band limiters' squared voltages, per DSP
        # input its clip in dB(V or FS), per speaker input its pistons' squared voltage and internal
        # filter.
        self.limiters, self.clips, self.pistons = {}, {}, {}
        systems = systems or reference['systems']
        self.delay_speaker = speakers.index(reference['delay_system']) if reference['delay_system'] in speakers else None
        self.delay_position = next((s['pos'] for s in systems if s['name'] == reference['delay_system']), None)
        self.points = points
        for s in systems:
            if s['name'] in speakers and definition_key(s) in PISTON_SYSTEMS:
                index = speakers.index(s['name'])
                self.normalize[index] = 1.0  # added at 0 dB
                inputs, lowpass = PISTON_SYSTEMS[definition_key(s)]
                internal = None if lowpass is None else (lambda w, lp=lowpass: linkwitz_riley_low_pass(lp[0], lp[1], w))
                for i in range(len(inputs)):
                    self.pistons[(index, i)] = [(PISTON_MAX_V2, internal)] * len(inputs[i])
                    for p, point in enumerate(points):
                        self.radiators[(index, i, p)] = lambda w, s=s, point=point, i=i: system_field(s, w, point, i)
        beams = [s for s in systems if s.get('setup')]
        subsystems = [None] + reference['subsystems']
        self.n_subsystems = len(subsystems)
        self.vm = 0 if has_vm else -1
        first_amp = (1 if has_vm else 0) + len(beams)
        self.amplifier_dsps = {a['name']: first_amp + i for i, a in enumerate(reference['amplifiers'])}
        subsystem_of = {s['name']: subsystems.index(s.get('subsystem')) for s in systems}
        speaker_of = {name: i for i, name in enumerate(speakers)}
        if has_vm:
            self._unity(self.vm, 1, 2 * self.n_subsystems)
            for b, s in enumerate(beams):
                self.connections[(0, (1 if has_vm else 0) + b, 0)] = (self.vm, subsystem_of[s['name']])
        # A beam-steered system's DSP: one input (at the preset's defaults: unity) played by an output
        # per element, each output feeding its element's input; the outputs are the setup's channels,
        # folded into FIRs as a newly added system's preset holds them.
        for b, s in enumerate(beams):
            dsp = (1 if has_vm else 0) + b
            self.filters[(dsp, 0, 0)] = lambda w: np.ones(len(w), dtype=complex)
            self.filter_delays[(dsp, 0, 0)] = 0.0
            channels = beam_channels(s)
            elements = len(PISTON_SYSTEMS[definition_key(s)][0])
            if len(channels) != elements:
                raise ValueError('%s has %d channels for %d elements' % (s['name'], len(channels), elements))
            for k, (value, delay) in enumerate(channels):
                self.filters[(dsp, 1, k)] = value
                self.filter_delays[(dsp, 1, k)] = delay
                self.routing[(dsp, k)] = [0]
                self.limiters[(dsp, k)] = band_limits(BEAM_FAX, BEAM_LIMITER['impedance'], BEAM_LIMITER['amp_max_power'],
                                                      BEAM_LIMITER['thresholds'])
                if s['name'] in speaker_of:
                    self.connections[(1, speaker_of[s['name']], k)] = (dsp, k)
        self.dac_out_dbu = 20.0 * math.log10(fax_default('maxv') / ZERO_DBU_V)
        self.ext_gain_db = fax_default('extgain')
        self.sample_rate = fax_default('samplerate', ('system_base.fax',))
        for a in reference['amplifiers']:
            routes = [r for r in reference['routes'] if r['from'] == a['name']]
            if a['kind'] == 'first generation':
                self._first_generation(a, routes, speaker_of, subsystem_of, has_vm, speaker_input)
            else:
                # A logical-channel amplifier: each output plays a channel of the crossover preset
                # its input names, through the model's gain structure. The library's crossover
                # presets are empty presets of the built-in type (no EQs, IIR filters or FIR taps;
                # gain and delay at their defaults), so a channel is its gain and delay only; the
                # inputs are at their default gains.
                dsp = self.amplifier_dsps[a['name']]
                adc_in, amps = hardware_params(a['vendor'], a['device_type'], a['model'])
                input_gain = 10.0 ** (fax_default('analog-gain', ('dsp_amp_global.fax',)) / 20.0)
                for i in range(len(a['inputs'])):
                    self.filters[(dsp, 0, i)] = lambda w, g=input_gain: g * np.ones(len(w), dtype=complex)
                    self.filter_delays[(dsp, 0, i)] = 0.0
                channel_gain = fax_default('gain', ('dsp_amp_xover.fax', 'system_base.fax'))
                channel_delay = fax_default('delay', ('dsp_amp_xover.fax', 'system_base.fax')) / self.sample_rate
                for k, out in enumerate(a['outputs']):
                    ext_gain, dac_out = amps[k] if k < len(amps) else (0.0, 0.0)
                    gain = 10.0 ** ((channel_gain + dac_out - adc_in + ext_gain) / 20.0)
                    self.filters[(dsp, 1, k)] = lambda w, g=gain, d=channel_delay: g * np.exp(-1j * np.asarray(w) * d)
                    self.filter_delays[(dsp, 1, k)] = channel_delay
                    self.routing[(dsp, k)] = [out['input']]
                    # The crossover preset's channel brings its limiters (no "maxw" there).
                    self.limiters[(dsp, k)] = band_limits(('dsp_amp_xover.fax', 'system_base.fax'))
                fed = set()
                for r in routes:
                    if r['to'] in speaker_of and r['port'].startswith('amp.'):
                        self.connections[(1, speaker_of[r['to']], speaker_input(r))] = (dsp, int(r['port'].split('.')[1]))
                        fed.add(subsystem_of[r['to']])
                if has_vm:
                    if len(fed) != 1:
                        raise ValueError('%s plays systems of %d subsystems' % (a['name'], len(fed)))
                    subsystem = fed.pop()
                    for i, inp in enumerate(a['inputs']):
                        self.connections[(0, dsp, i)] = (self.vm, self._vm_output(inp['type'], subsystem))

    def input_levels(self):
        """The input levels the switched-on simulation reports, {(0, subsystem): volts, (1, subsystem):
        dBFS}: per subsystem and input class (the virtual-matrix output a system's chain comes from:
        analog or digital), the least headroom of its systems at 0 dB. A system's headroom is the least
        over its inputs of every limit on the way, each for the excitation through the chain up to it on
        the standard grid: a piston's 10 log10(V^2 max / sum |internal filter x signal|^2) (the signal in
        single precision), a DSP output limiter's 10 log10(V^2 limit / sum |signal|^2) (summed in single
        precision), a DSP input's clip - 10 log10(sum |signal before its input filter|^2)."""
        if not self.excitation_on:
            return {}
        grid = standard_grid()
        chain, fed = self._chains(grid)
        signal, _ = excitation(grid)

        def limits_from(dsp, output, found):
            x = (chain(dsp, output) * signal).astype(np.complex64)
            squared = (np.abs(x) ** 2).astype(np.float32)
            for v2 in self.limiters.get((dsp, output), []):
                energy = float(np.cumsum(squared, dtype=np.float32)[-1])
                found.append((10.0 * math.log10(v2 / energy), DSP_OUTPUT_LIMIT, 'limiter of DSP %d output %d' % (dsp, output)))
            for j in self.routing.get((dsp, output), []):
                if (dsp, j) in self.clips:
                    found.append((self.clips[(dsp, j)] - 10.0 * math.log10(float((abs(fed(dsp, j) * signal) ** 2).sum())),
                                  DSP_INPUT_LIMIT, 'clip of DSP %d input %d' % (dsp, j)))
                source = self.connections.get((0, dsp, j))
                if source:
                    limits_from(*source, found)

        def matrix_output(dsp, output):
            while dsp != self.vm:
                dsp, output = self.connections[(0, dsp, self.routing[(dsp, output)][0])]
            return output

        least, raw = {}, {}
        for speaker in sorted(self.normalize):
            found, outputs = [], set()
            i = 0
            while (speaker, i) in self.pistons:
                source = self.connections.get((1, speaker, i))
                if source is None:
                    raise ValueError('speaker %d input %d is fed by nothing' % (speaker, i))
                x = (chain(*source) * self.normalize[speaker] * signal).astype(np.complex64).astype(complex)
                for v2, internal in self.pistons[(speaker, i)]:
                    f = internal(grid) if internal else 1.0
                    energy = float((abs(f * x) ** 2).sum())
                    found.append((10.0 * math.log10(v2 / energy), SPEAKER_LIMIT, 'piston of input %d' % i))
                limits_from(*source, found)
                outputs.add(matrix_output(*source))
                i += 1
            if len(outputs) != 1:
                raise ValueError('speaker %d plays virtual-matrix outputs %s' % (speaker, sorted(outputs)))
            output = outputs.pop()
            key = (0 if output < self.n_subsystems else 1, output % self.n_subsystems)
            headroom, source, limit = min(found)
            print('  speaker %d: headroom %.6f dB at 0 dB input (%s)' % (speaker, headroom, limit))
            raw[speaker] = (headroom, source, key)
            least[key] = min(least.get(key, math.inf), headroom)
        # The switched-on headroom: the raw one less its class's level.
        self.headrooms = {speaker: (headroom - least[key], source) for speaker, (headroom, source, key) in raw.items()}
        return {key: math.exp(v * math.log(10.0) / 20.0) if key[0] == 0 else v for key, v in least.items()}

    def _chains(self, grid):
        """The chain behind a DSP output (dsp, output) and the signal fed to a DSP input (dsp, j) on
        grid, without the excitation, the virtual matrix's levels at 0 dB."""
        values = {key: np.asarray(f(grid), dtype=complex) for key, f in self.filters.items()}
        behind = {}

        def chain(dsp, output):
            if (dsp, output) not in behind:
                total = np.zeros(len(grid), dtype=complex)
                for j in self.routing.get((dsp, output), []):
                    total += fed(dsp, j) * values[(dsp, 0, j)]
                behind[(dsp, output)] = values[(dsp, 1, output)] * total
            return behind[(dsp, output)]

        def fed(dsp, j):
            source = self.connections.get((0, dsp, j))
            return chain(*source) if source else np.ones(len(grid), dtype=complex)

        return chain, fed

    def arrival_field(self):
        """The delay system's field at the first point on the standard grid without the excitation
        (the delay task's input), at 0 dB levels: over its inputs, chain times radiator field."""
        grid = standard_grid()
        chain, _ = self._chains(grid)
        field = np.zeros(len(grid), dtype=complex)
        i = 0
        while (self.delay_speaker, i, 0) in self.radiators:
            source = self.connections[(1, self.delay_speaker, i)]
            field += chain(*source) * self.normalize[self.delay_speaker] * self.radiators[(self.delay_speaker, i, 0)](grid)
            i += 1
        return field

    def _unity(self, dsp, n_in, n_out):
        for side, n in ((0, n_in), (1, n_out)):
            for i in range(n):
                self.filters[(dsp, side, i)] = lambda w: np.ones(len(w), dtype=complex)
                self.filter_delays[(dsp, side, i)] = 0.0
        for o in range(n_out):
            self.routing[(dsp, o)] = [0]

    def _vm_output(self, input_type, subsystem):
        if input_type in ANALOG_TYPES:
            return subsystem
        if input_type in DIGITAL_TYPES:
            return self.n_subsystems + subsystem
        raise ValueError('input type %d plays no virtual-matrix output' % input_type)

    def _first_generation(self, a, routes, speaker_of, subsystem_of, has_vm, speaker_input):
        dsp = self.amplifier_dsps[a['name']]
        inputs, channels, maps = a['inputs'], a['channels'], a['hardware_outputs']
        for i in range(len(inputs)):
            self.filters[(dsp, 0, i)] = lambda w: np.ones(len(w), dtype=complex)
            self.filter_delays[(dsp, 0, i)] = 0.0
            self.clips[(dsp, i)] = 0.0 if inputs[i] in DIGITAL_TYPES else FIRST_GENERATION_ANALOG_ADC_IN_DBU - DBU_TO_DBV
        fed = {i: set() for i in range(len(inputs))}
        for j in range(FIRST_GENERATION_OUTPUTS[a['device_type']]):
            if j >= len(maps):
                self.filters[(dsp, 1, j)] = lambda w: np.zeros(len(w), dtype=complex)
                self.filter_delays[(dsp, 1, j)] = 0.0
                continue
            c = channels[maps[j]]
            plays = inputs.index(c['plays'])
            self.routing[(dsp, j)] = [plays]
            self.limiters[(dsp, j)] = band_limits(('dsp.fax', 'system_base.fax'))
            adc_in = DIGITAL_ADC_IN_DBU if c['plays'] in DIGITAL_TYPES else FIRST_GENERATION_ANALOG_ADC_IN_DBU
            gain = 10.0 ** ((c['gain_db'] + self.dac_out_dbu - adc_in + self.ext_gain_db) / 20.0)
            sign = -1.0 if c['inverted'] else 1.0
            delay = c['delay_samples'] / self.sample_rate
            self.filters[(dsp, 1, j)] = lambda w, g=sign * gain, d=delay: g * np.exp(-1j * np.asarray(w) * d)
            self.filter_delays[(dsp, 1, j)] = delay
            for r in routes:
                if r['port'] == 'hwo.%d' % j and r['to'] in speaker_of:
                    self.connections[(1, speaker_of[r['to']], speaker_input(r))] = (dsp, j)
                    fed[plays].add(subsystem_of[r['to']])
        if has_vm:
            for i, subsystems in fed.items():
                if len(subsystems) != 1:
                    raise ValueError('%s input %d plays systems of %d subsystems' % (a['name'], i, len(subsystems)))
                self.connections[(0, dsp, i)] = (self.vm, self._vm_output(inputs[i], subsystems.pop()))


def largest_difference(modelled, exported):
    """The largest difference of modelled values from exported ones, relative to the exported size."""
    size = max(1.0, float(abs(np.asarray(exported)).max(initial=0.0)))
    return float(abs(np.asarray(modelled) - np.asarray(exported)).max(initial=0.0) / size)


class Case:
    """One case of the export: the system's parts as arrays over the joined omegas. The parts the
    model derives replace the exported ones, which are only compared with them (take); what the
    export has beyond the model (the omegas, the delay system's propagation and its arrival field on
    the standard grid) is read from it."""

    def __init__(self, rows, model=None):
        self.omegas = {0: {}, 1: {}}
        self.filters, self.filter_delays, self.routing, self.connections = {}, {}, {}, {}
        self.normalize, self.radiators, self.excitation, self.levels = {}, {}, {}, {}
        self.arrival, self.headrooms = {}, {}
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
            elif kind == HEADROOM:
                self.headrooms[a] = (re, b)
        self.n_response = len(self.omegas[0])
        joined = [self.omegas[0][k] for k in range(self.n_response)]
        joined += [self.omegas[1][k] for k in range(len(self.omegas[1]))]
        self.joined = np.array(joined)
        as_array = lambda d: np.array([d[k] for k in range(len(self.joined))])
        self.filters = {key: as_array(v) for key, v in self.filters.items()}
        self.radiators = {key: as_array(v) for key, v in self.radiators.items()}
        self.excitation = as_array(self.excitation)
        if model is not None:
            self.take(model)

    def take(self, model):
        """Puts the model's parts in place of the exported ones; says how far the export is from them."""
        if model.vm != self.vm or (self.vm >= 0 and model.n_subsystems != self.subsystems):
            raise ValueError('the export has virtual matrix %d of %d subsystems, the model %d of %d'
                             % (self.vm, self.subsystems, model.vm, model.n_subsystems))
        worst = {'filter': 0.0, 'delay': 0.0}
        by_dsp = {}
        mismatches = []
        for key, value_at in model.filters.items():
            if key not in self.filters:
                mismatches.append('filter %s not exported' % (key,))
                continue
            modelled = value_at(self.joined)
            difference = largest_difference(modelled, self.filters[key])
            worst['filter'] = max(worst['filter'], difference)
            by_dsp[key[0]] = max(by_dsp.get(key[0], 0.0), difference)
            if difference > 1e-6:
                mismatches.append('filter %s (DSP, 0 in / 1 out, index): %.3g of its size' % (key, difference))
            if abs(model.filter_delays[key] - self.filter_delays[key]) > 1e-12:
                mismatches.append('nominal delay of filter %s: export %.12g s, model %.12g s'
                                  % (key, self.filter_delays[key], model.filter_delays[key]))
            self.filters[key] = modelled
            worst['delay'] = max(worst['delay'], abs(model.filter_delays[key] - self.filter_delays[key]))
            self.filter_delays[key] = model.filter_delays[key]
        if self.coherent_limit != TWO_PI * COHERENT_THRESHOLD_HZ:
            mismatches.append('coherent limit %g rad/s, model %g' % (self.coherent_limit, TWO_PI * COHERENT_THRESHOLD_HZ))
        self.coherent_limit = TWO_PI * COHERENT_THRESHOLD_HZ
        if model.excitation_on:
            modelled, step = excitation(self.joined)
        else:
            modelled, step = np.ones(len(self.joined), dtype=complex), 0.0
        worst['excitation'] = float((abs(modelled - self.excitation) / np.maximum(abs(modelled), FLOOR)).max())
        if worst['excitation'] > 1e-6 or self.excitation_delay != 0.0 or abs(self.band_width - step) > 1e-9 * step:
            mismatches.append('excitation (largest relative difference %.3g, delay %g s, bin width %g rad/s, model %g)'
                              % (worst['excitation'], self.excitation_delay, self.band_width, step))
        self.excitation, self.excitation_delay, self.band_width = modelled, 0.0, step
        worst['field'] = 0.0
        for key, field_at in model.radiators.items():
            if key not in self.radiators:
                mismatches.append('radiator field %s not exported' % (key,))
                continue
            modelled = field_at(self.joined)
            exported = self.radiators[key]
            difference = float((abs(modelled - exported) / np.maximum(abs(exported), FLOOR)).max())
            worst['field'] = max(worst['field'], difference)
            if difference > 1e-6:
                mismatches.append('radiator field %s (speaker, input, point): %.3g relative' % (key, difference))
            self.radiators[key] = modelled
        for key, gain in model.normalize.items():
            if abs(self.normalize.get(key, math.nan) - gain) > 1e-12:
                mismatches.append('normalising gain of speaker %d: export %s, model %s' % (key, self.normalize.get(key), gain))
            self.normalize[key] = gain
        modelled_dsps = {key[0] for key in model.filters} | {key[0] for key in model.routing}
        for dsp in modelled_dsps:
            exported = {key: sorted(v) for key, v in self.routing.items() if key[0] == dsp}
            mine = {key: sorted(v) for key, v in model.routing.items() if key[0] == dsp}
            if exported != mine:
                mismatches.append('DSP %d routing: export %s, model %s' % (dsp, exported, mine))
            for key in exported:
                del self.routing[key]
            self.routing.update(mine)
        for key, source in model.connections.items():
            if self.connections.get(key) != source:
                mismatches.append('connection %s: export %s, model %s' % (key, self.connections.get(key), source))
            self.connections[key] = source
        for key, source in self.connections.items():
            if source[0] in modelled_dsps and key not in model.connections:
                mismatches.append('connection %s from DSP %d not modelled' % (key, source[0]))
        print('modelled DSPs %s: largest filter difference %.3g of the larger size, delay %.3g s; speakers %s: '
              'largest relative field difference %.3g; excitation %.3g'
              % (sorted(modelled_dsps), worst['filter'], worst['delay'], sorted(model.normalize), worst['field'],
                 worst['excitation']))
        print('  largest filter difference per DSP: %s' % ', '.join('%d: %.3g' % kv for kv in sorted(by_dsp.items())))
        if self.arrival:
            if model.delay_speaker != self.delay_speaker:
                mismatches.append('delay system: export speaker %s, model %s' % (self.delay_speaker, model.delay_speaker))
            else:
                modelled = model.arrival_field()
                exported = np.array([self.arrival[k] for k in range(len(self.arrival))])
                same = len(modelled) == len(exported)
                worst['arrival'] = float(abs(modelled - exported).max() / abs(exported).max()) if same else math.inf
                print('  arrival field of speaker %d: the model is %.3g of its largest value from the export'
                      % (self.delay_speaker, worst['arrival']))
                if len(modelled) != len(exported) or worst['arrival'] > 1e-6:
                    mismatches.append('arrival field of speaker %d: %.3g of its size' % (self.delay_speaker, worst['arrival']))
                self.arrival = dict(enumerate(modelled))
            # The flight from the delay system to the first point: their distance in single precision
            # over the speed of sound.
            v = np.array(model.delay_position, dtype=np.float32) - np.array(model.points[0], dtype=np.float32)
            propagation = single(math.sqrt(float(np.dot(v.astype(np.float64), v.astype(np.float64))))) / SPEED_OF_SOUND
            print('  propagation %.12g s, export %.12g s' % (propagation, self.propagation))
            if abs(propagation - self.propagation) > 1e-9:
                mismatches.append('propagation delay: export %.12g s, model %.12g s' % (self.propagation, propagation))
            self.propagation = propagation
        modelled = model.input_levels()
        if model.excitation_on:
            as_db = lambda key, v: 20.0 * math.log10(v) if key[0] == 0 else v
            worst['level'] = max([abs(as_db(key, v) - as_db(key, self.levels[key])) for key, v in modelled.items()
                                  if key in self.levels], default=0.0)
            print('  input levels %s: largest difference %.3g dB' % (
                ', '.join('%s %d: %.9g %s' % ('analog' if key[0] == 0 else 'digital', key[1], v, 'V' if key[0] == 0 else 'dBFS')
                          for key, v in sorted(modelled.items())), worst['level']))
            if sorted(modelled) != sorted(self.levels) or worst['level'] > 1e-6:
                mismatches.append('input levels: export %s, model %s' % (sorted(self.levels.items()), sorted(modelled.items())))
            self.levels = modelled
            mine = sorted(model.headrooms.items())
            worst['headroom'] = max([abs(h - self.headrooms[s][0]) for s, (h, _) in mine if s in self.headrooms], default=0.0)
            print('  headrooms %s: largest difference %.3g dB'
                  % (', '.join('%d: %.6f dB (%d)' % (s, h, source) for s, (h, source) in mine), worst['headroom']))
            if sorted(model.headrooms) != sorted(self.headrooms) or worst['headroom'] > 1e-6 or \
                    any(self.headrooms[s][1] != source for s, (_, source) in model.headrooms.items() if s in self.headrooms):
                mismatches.append('headrooms (speaker: dB, limit): export %s, model %s' % (sorted(self.headrooms.items()), mine))
        for m in mismatches:
            print('  differs:', m)
        if mismatches:
            raise ValueError('the export differs from the model in %d parts' % len(mismatches))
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


def scenario_omegas(reference):
    """The response's angular frequencies, then the band's: a base-ten set of the given bands per
    octave from the first band on, its points the bands' lower edges (half a band below the midband
    for an odd number of bands per octave)."""
    band = reference['band']
    b = band['bands_per_octave']
    x = band['first_band'] + np.arange(band['n']) - (0.5 if b % 2 else 0.0)
    edges = TWO_PI * 1000.0 * 10.0 ** (0.3 * x / b)
    return np.concatenate([TWO_PI * np.array(reference['frequencies_hz'], dtype=float), edges])


def scenario():
    with open('scenario_reference.json') as f:
        reference = json.load(f)
    export = np.loadtxt('scenario_export.csv', delimiter=',', skiprows=1)
    rows = []
    for kase in sorted(set(int(x) for x in export[:, 0])):
        part = [(int(r[1]), int(r[2]), int(r[3]), int(r[4]), int(r[5]), r[6], r[7]) for r in export if int(r[0]) == kase]
        systems = [dict(s) for s in reference['systems']]
        if kase == 1:
            # The second case follows the moved system.
            moved = reference['moved']
            axis = {'ls.pos_x': 0, 'ls.pos_y': 1, 'ls.pos_z': 2}[moved['key']]
            for s in systems:
                if s['name'] == moved['system']:
                    s['pos'] = list(s['pos'])
                    s['pos'][axis] = moved['value']
        case = Case(part)
        joined = scenario_omegas(reference)
        difference = float(abs(case.joined - joined).max() / joined.max()) if len(joined) == len(case.joined) else math.inf
        if case.n_response != len(reference['frequencies_hz']) or difference > 1e-12:
            raise ValueError('the export\'s omegas differ from the model: %s, model %s' % (list(case.joined), list(joined)))
        case.joined = joined
        case.take(Model(reference, [s['name'] for s in systems], True, reference['points'], systems))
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


AUTOEQ_SETTING, AUTOEQ_BIN, HEADROOM = 12, 13, 14
# A new subsystem's auto-EQ configuration: low cut (characteristic, Hz, order), high cut (the same),
# tilt in dB per octave, N of the 1/N-octave smoothing, largest boost in dB.
NEW_SUBSYSTEM_AUTOEQ = (2, 100.0, 4, 2, 20000.0, 4, 0.0, 10.0, 20.0)
# What limits a headroom, as the program numbers it (Zan::AudioSystem::GainLimitSource).
DSP_OUTPUT_LIMIT, SPEAKER_LIMIT, DSP_INPUT_LIMIT = 0, 1, 2
# The test's listener position for the subsystem.
AUTOEQ_LISTENER = (0.0, 8.0, 1.2)
GRID_BINS = 8193
GRID_DF = 24000.0 / (GRID_BINS - 1)


def autoeq():
    sys.path.insert(0, os.path.join('..', 'filters'))
    from make_autoeq_reference import target
    export = np.loadtxt('autoeq_export.csv', delimiter=',', skiprows=1)
    part = [(int(r[1]), int(r[2]), int(r[3]), int(r[4]), int(r[5]), r[6], r[7]) for r in export]
    with open('scenario_reference.json') as f:
        reference = json.load(f)
    # The test joins "Point 8" to the subsystem of "Sub 18"; its build holds that subsystem's systems
    # and no virtual matrix.
    subsystem = next(s['subsystem'] for s in reference['systems'] if s['name'] == 'Sub 18')
    speakers = [s['name'] for s in reference['systems'] if s.get('subsystem') == subsystem or s['name'] == 'Point 8']
    case = Case(part, Model(reference, speakers, False, [AUTOEQ_LISTENER]))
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
    exported = [settings.get(a) for a in range(len(NEW_SUBSYSTEM_AUTOEQ))]
    if exported != list(NEW_SUBSYSTEM_AUTOEQ) or len(settings) != len(NEW_SUBSYSTEM_AUTOEQ):
        raise ValueError('the subsystem\'s auto-EQ configuration differs: export %s, a new subsystem\'s %s'
                         % (exported, list(NEW_SUBSYSTEM_AUTOEQ)))
    cfg = NEW_SUBSYSTEM_AUTOEQ + ([],)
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
