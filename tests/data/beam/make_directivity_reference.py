#!/usr/bin/python3
"""Reference values of the directivity map and the analyser's means, written to
directivity_reference.json for the tests to compare with:
- the 181 angles of the semicircle and the 300 frequency cell centres between 100 Hz and 20 kHz;
- the "Maximum" column references (mean of the two largest levels per frequency) of a small raw
  matrix, rows of angles, columns of frequencies;
- the C-weighted mean (IEC 61672 R_C as a linear factor, not normalised to 1 kHz) of a test curve
  over 1000 logarithmically spaced frequencies from 20 Hz to 20 kHz.

Run from this folder: /usr/bin/python3 make_directivity_reference.py
"""

import json
import os

import numpy as np


def angles(step_deg):
    n = int(np.ceil(180.0 / step_deg))
    if n % 2 == 0:
        n += 1
    return (np.arange(n) + 0.5) * 180.0 / n - 90.0


def frequencies():
    return 100.0 + (np.arange(300) + 0.5) * 19900.0 / 300


def raw_matrix(n_angles, n_freqs):
    j, i = np.meshgrid(np.arange(n_angles), np.arange(n_freqs), indexing='ij')
    return -0.05 * (j - 0.3 * i) ** 2 + np.sin(1.7 * i + 0.9 * j) * 4.0


def maximum_references(raw):
    top2 = -np.sort(-raw, axis=0)[:2, :]
    return top2.mean(axis=0)


def c_weighting(f):
    f2 = f * f
    return 12194.0 ** 2 * f2 / ((f2 + 12194.0 ** 2) * (f2 + 20.6 ** 2))


def test_curve(f):
    return 10.0 + 6.0 * np.log10(f / 1000.0) - 3.0 * np.cos(np.log(f))


def main():
    a = angles(1.0)
    f_log = np.geomspace(20.0, 20000.0, 1000)
    raw = raw_matrix(7, 5)
    out = {
        'angles_deg': a.tolist(),
        'frequencies_hz': frequencies().tolist(),
        'raw_rows': 7,
        'raw_columns': 5,
        'raw_db': raw.flatten().tolist(),
        'maximum_references_db': maximum_references(raw).tolist(),
        'c_weighted_mean_of_test_curve': float(np.mean(c_weighting(f_log) * test_curve(f_log))),
        'c_weighted_mean_of_ones': float(np.mean(c_weighting(f_log))),
    }
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, 'directivity_reference.json'), 'w') as fh:
        json.dump(out, fh, indent=1)
    print('angles %d (%.2f ... %.2f), frequencies %.2f ... %.2f, C mean %.6f' %
          (len(a), a[0], a[-1], frequencies()[0], frequencies()[-1], out['c_weighted_mean_of_test_curve']))


if __name__ == '__main__':
    main()
