#!/usr/bin/python3
"""Reads the stored beam-optimiser settings (optimizer_params.json, written by the C++ archive) with
Python's own JSON reader and checks every field, so the stored form stays readable outside C++.

Run from this folder: /usr/bin/python3 check_optimizer_params.py
"""

import json
import os

EXPECTED = {
    'cereal_class_version': 1, 'nBeams': 2, 'order': 3, 'loudnessWeight': 0.65, 'silenceWeight': 0.45,
    'sampleSpacing': 0.2, 'sampleSpacingMRad': 12.5, 'inertiaWeight': 0.1, 'frequencyWeighting': False,
    'gaussAmplitude': True, 'useOneKHzTarget': True, 'localOptimization': False, 'nFreqNodes': 9,
    'notBelowFrequency': 63.0, 'relativePhase': False, 'useLegacyRef': True, 'goStrategy': 1,
    'goPopulation': 120, 'goReducedAnsatz': True, 'deParF': 0.6, 'goInitBounds': 0.25, 'itpStrategy': 2,
    'tightenUlf': True, 'fixedGaussTaper': True,
}


def main():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'optimizer_params.json')
    with open(path) as f:
        stored = json.load(f)['optimizerParams']
    assert list(stored) == list(EXPECTED), 'fields or their order differ'
    for key, value in EXPECTED.items():
        assert stored[key] == value and type(stored[key]) is type(value), key
    print('optimizer_params.json: %d fields read back' % len(stored))


if __name__ == '__main__':
    main()
