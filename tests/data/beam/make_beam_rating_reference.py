#!/usr/bin/python3
"""Reference ratings of beam filters on a small coded array of piston drivers.

Run with Debian's interpreter from this folder: /usr/bin/python3 make_beam_rating_reference.py
Writes beam_rating_reference.csv. The array (one speaker of six elements, each one rigid piston in an
infinite baffle; seven DSP channels: five steered, one subwoofer, one placeholder) and the areas are
the ones the C++ test builds. The field at every sample point is the complex pressure matrix (points x
channels) times the vector of channel filter values; the ratings follow from those fields.
"""

import csv
import os

import numpy as np
from scipy.special import j1

C = 331.3 * np.sqrt(1.0 + 20.0 / 273.15)  # speed of sound at 20 degrees C
TINY = np.finfo(float).tiny

SPEAKER_ORIGIN = np.array([0.5, -0.3, 6.0])
SPEAKER_PHI = 0.1
N_ELEMENTS = 6
SUB_ELEMENT = 2
DRIVER_OFFSET = np.array([0.01, 0.0, 0.005])
# DSP channel -> element it feeds (None: a placeholder that feeds nothing).
CHANNEL_ELEMENT = [0, 1, 2, 3, 4, 5, None]
SUB_CHANNELS = {2}
DUMMY_CHANNELS = {6}

SOUND_AREAS = [  # start, end, level at start, level drop
    ((8.0, -2.0, 1.2), (25.0, 3.0, 1.2), 0.0, 3.0),
    ((30.0, 0.0, 3.0), (40.0, 2.5, 4.0), -2.0, 1.0),
]
SILENT_AREAS = [  # start, end, weight
    ((-5.0, -3.0, 1.2), (-5.0, 3.0, 1.2), 1.0),
    ((2.0, 0.0, 10.0), (12.0, 0.0, 10.0), 0.5),
]
SAMPLE_SPACING = 0.5
SAMPLE_SPACING_MRAD = 15.0


def element_origin(i):
    return np.array([0.0, 0.0, -0.2 * i])


def element_tilt(i):
    return 0.03 * i


def piston_radius(i):
    return 0.09 if i == SUB_ELEMENT else 0.04


def channel_gain_db(c):
    return -0.5 * c


def channel_delay(c):
    return 0.00005 * c


def channel_inverted(c):
    return c == 3


def substitute(k):  # gain, delay, phase of the beam filter of the k-th steered channel
    return 1.0 - 0.1 * k, 0.0002 * k, 0.2 * k


def rotation(angle_y, angle_z, angle_x):
    """The matrix that takes a parent-frame vector into the local frame."""
    sx, cx, sy, cy, sz, cz = (np.sin(angle_x), np.cos(angle_x), np.sin(angle_y), np.cos(angle_y),
                              np.sin(angle_z), np.cos(angle_z))
    return np.array([[cy * cz, -cy * sz, sy],
                     [cx * sz + sx * sy * cz, cx * cz - sx * sy * sz, -sx * cy],
                     [sx * sz - cx * sy * cz, sx * cz + cx * sy * sz, cx * cy]])


SPEAKER_M = rotation(0.0, SPEAKER_PHI, 0.0)


def element_m(i):
    return rotation(element_tilt(i), 0.0, 0.0)


def to_local(m, origin, p):
    return m @ (p - origin)


def to_parent(m, origin, v):
    return origin + m.T @ v


def piston_field(omega, radius, p):
    r = np.linalg.norm(p)
    sin_theta = np.hypot(p[1], p[2]) / r
    k = omega / C
    x = k * radius * sin_theta
    d = 1.0 if x <= 0 else 2.0 * j1(x) / x
    return np.exp(1j * (np.pi / 2 - k * r)) / r * radius ** 2 * (-omega / 2.0) * 0.05 * d


def pressure_row(omega, point):
    """Field at a scenario point of a unit signal into each DSP channel."""
    ps = to_local(SPEAKER_M, SPEAKER_ORIGIN, np.asarray(point))
    row = np.zeros(len(CHANNEL_ELEMENT), dtype=complex)
    for c, e in enumerate(CHANNEL_ELEMENT):
        if e is None:
            continue
        pe = to_local(element_m(e), element_origin(e), ps)
        row[c] = piston_field(omega, piston_radius(e), pe - DRIVER_OFFSET)
    return row


def stack_values(omega, substitutes):
    h = np.zeros(len(CHANNEL_ELEMENT), dtype=complex)
    k = 0
    for c in range(len(CHANNEL_ELEMENT)):
        if c in DUMMY_CHANNELS:
            continue
        phase = np.pi if channel_inverted(c) else 0.0
        h[c] = 10 ** (channel_gain_db(c) / 20) * np.exp(1j * (phase - omega * channel_delay(c)))
        if substitutes and c not in SUB_CHANNELS:
            g, d, ph = substitute(k)
            h[c] *= g * np.exp(1j * (ph - omega * d))
            k += 1
    return h


def steered_positions():
    return [to_parent(element_m(e), element_origin(e), DRIVER_OFFSET)
            for c, e in enumerate(CHANNEL_ELEMENT) if c not in SUB_CHANNELS | DUMMY_CHANNELS]


def from_centre(p):
    centre = np.mean(steered_positions(), axis=0)
    tilted = element_m(0).T @ (np.asarray(p) + centre)
    return to_parent(SPEAKER_M, SPEAKER_ORIGIN, tilted)


def from_speaker_centre(p):
    centre = np.mean([element_origin(i) for i in range(N_ELEMENTS)], axis=0)
    return to_parent(SPEAKER_M, SPEAKER_ORIGIN, np.asarray(p) + centre)


def from_speaker_top(p):
    tops = [element_origin(i) for i in range(N_ELEMENTS) if element_origin(i)[2] > 0]
    top = max(tops, key=lambda o: o[2]) if tops else np.zeros(3)
    return to_parent(SPEAKER_M, SPEAKER_ORIGIN, np.asarray(p) + top)


def extension():
    zs = steered_positions()
    hi = max(zs, key=lambda p: p[2])
    lo = min(zs, key=lambda p: p[2])
    return np.linalg.norm(hi - lo)


def db(power):
    return 10 * np.log10(power + TINY)


def sound_samples():
    c = from_centre(np.zeros(3))
    points, targets = [], []
    for start, end, level, drop in SOUND_AREAS:
        start, end = np.array(start), np.array(end)
        a = (start - c).astype(np.float32)
        b = (end - c).astype(np.float32)
        cos = np.float32(np.dot(a, b)) / np.sqrt(np.float32(np.dot(a, a)) * np.float32(np.dot(b, b)))
        angle = float(np.arccos(np.float32(cos)))
        n_angle = angle * 1000 / SAMPLE_SPACING_MRAD
        n_dist = np.linalg.norm(end - start) / SAMPLE_SPACING
        for raw in (n_angle, n_dist):
            assert abs(raw - np.floor(raw) - 0.5) > 0.05, 'count too close to a rounding edge'
        n = int(max(np.floor(n_angle + 0.5), np.floor(n_dist + 0.5)))
        n = 500 if n >= 500 else (3 if n < 4 else n)
        for i in range(n):
            t = i / (n - 1)
            points.append(start + t * (end - start))
            targets.append(level - t * drop)
    targets = np.array(targets)
    return points, targets - targets.mean()


def silent_samples():
    points, weights = [], []
    for start, end, weight in SILENT_AREAS:
        start, end = np.array(start), np.array(end)
        n = int(np.floor(2 * np.linalg.norm(end - start) + 0.5))
        n = 500 if n >= 500 else (3 if n < 4 else n)
        for i in range(n):
            points.append(start + i / (n - 1) * (end - start))
            weights.append(weight)
    return points, np.array(weights)


def norm_at(omega, point, substitutes=False):
    return abs(pressure_row(omega, point) @ stack_values(omega, substitutes)) ** 2


def rate(freq, legacy, substitutes):
    omega = 2 * np.pi * freq
    sound, target = sound_samples()
    silent, weights = silent_samples()
    if legacy:
        sound_ref = db(norm_at(omega, from_speaker_centre([5.0, 0.0, 0.0])))
        silent_ref = db(norm_at(2 * np.pi * 1000, from_speaker_top([0.0, 0.0, 5.0])))
    else:
        sound_ref = db(norm_at(omega, from_centre([80.0, 0.0, 0.0]))) + 18
        x = np.clip(freq * 0.0068 * extension(), 2, 20)
        silent_ref = sound_ref - 30 * np.log10(x)
    h = stack_values(omega, substitutes)
    r = np.abs(np.array([pressure_row(omega, p) for p in sound]) @ h) ** 2
    s = np.abs(np.array([pressure_row(omega, p) for p in silent]) @ h) ** 2
    level = sound_ref - db(r.mean())
    d = db(r)
    d = d - d.mean() - target
    shape = d @ d / len(sound)
    m = db(s @ weights / len(silent)) - silent_ref
    silence = (0.75 + 0.25 * m / (abs(m) + 1)) * m
    total = 1 / (100 / freq + 1) * shape + 0.7 * level + 0.4 * silence
    return len(sound), len(silent), sound_ref, silent_ref, level, shape, silence, total


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'beam_rating_reference.csv')
    with open(out, 'w', newline='') as f:
        w = csv.writer(f)
        w.writerow(['freq_hz', 'legacy_ref', 'substitutes', 'n_sound', 'n_silent', 'sound_ref_db',
                    'silent_ref_db', 'level', 'shape', 'silence', 'total'])
        for freq in (1000.0, 3150.0):
            for legacy in (0, 1):
                for subs in (0, 1):
                    ns, nq, *values = rate(freq, legacy, subs)
                    w.writerow([freq, legacy, subs, ns, nq] + ['%.17g' % v for v in values])


if __name__ == '__main__':
    main()
