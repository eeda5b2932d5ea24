#!/usr/bin/python3
"""Auto-EQ parameter files (".aeq") for the reader's table of cases.

Run with Debian's interpreter from this folder: /usr/bin/python3 make_aeq_files.py
Each file is the base configuration below with one change; json writes floats with a trailing ".0"
and NaN as NaN, as the program's writer does. The 10 MB case is made by the test itself.
"""

import copy
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, 'aeq')


def band(freq, kind, q, gain, active, versioned=False):
    first = {}
    if versioned:
        first['cereal_class_version'] = 0
    first.update({'freq': freq, 'type': kind, 'q': q, 'gain': gain})
    return {'first': first, 'second': active}


def base():
    return {'AutoEqConfig': {
        'cereal_class_version': 0,
        'lowCutOffFilterChar': 1,
        'lowCutOffFreq': 80.0,
        'lowCutOffOrder': 6,
        'highCutOffFilterChar': 3,
        'highCutOffFreq': 16000.0,
        'highCutOffOrder': 2,
        'slopeDbOctave': -1.5,
        'logSmoothBWOctFraction': 6.0,
        'maxBoost_dB': 9.5,
        'nTaps': 2048,
        'biquads': [band(250.0, 4, 1.4, -3.0, True, versioned=True), band(4000.0, 7, 0.7, 2.5, False)],
    }}


def config(doc):
    return doc['AutoEqConfig']


def changed(change):
    doc = base()
    change(doc)
    return doc


def set_member(name, value):
    return lambda doc: config(doc).__setitem__(name, value)


def drop_member(name):
    return lambda doc: config(doc).pop(name)


def renamed_root(doc):
    doc['Parameters'] = doc.pop('AutoEqConfig')


def reversed_members(doc):
    doc['AutoEqConfig'] = dict(reversed(list(config(doc).items())))
    config(doc)['unknown'] = 'ignored'


def drop_first_band_version(doc):
    config(doc)['biquads'][0]['first'].pop('cereal_class_version')


def bands(n):
    def change(doc):
        config(doc)['biquads'] = [band(100.0 + 50.0 * i, 4, 1.0, 1.0, True, versioned=(i == 0)) for i in range(n)]
    return change


def first_band(name, value):
    return lambda doc: config(doc)['biquads'][0]['first'].__setitem__(name, value)


CASES = {
    'valid': lambda doc: None,
    'renamed_root': renamed_root,
    'reordered_members': reversed_members,
    'version_7': set_member('cereal_class_version', 7),
    'number_as_integer': set_member('maxBoost_dB', 100),
    'no_bands': set_member('biquads', []),
    'twenty_bands': bands(20),
    'integer_as_number': set_member('lowCutOffOrder', 4.0),
    'config_without_version': drop_member('cereal_class_version'),
    'first_band_without_version': drop_first_band_version,
    'missing_member': drop_member('slopeDbOctave'),
    'negative_version': set_member('cereal_class_version', -1),
    'integer_beyond_32_bits': set_member('nTaps', 2 ** 31),
    'active_as_number': lambda doc: config(doc)['biquads'][0].__setitem__('second', 1),
    'bands_as_object': set_member('biquads', {}),
    'number_as_text': set_member('lowCutOffFreq', '80'),
    'twenty_one_bands': bands(21),
    'nan_frequency': set_member('highCutOffFreq', float('nan')),
    'order_3': set_member('highCutOffOrder', 3),
    'characteristic_9': set_member('lowCutOffFilterChar', 9),
    'eq_type_11': first_band('type', 11),
    'zero_quality': first_band('q', 0.0),
    # Within the format, beyond what the preset tree stores: ended the program once in the scenario.
    'band_frequency_1e308': first_band('freq', 1e308),
    'band_gain_1e308': first_band('gain', 1e308),
    'band_record_as_number': lambda doc: config(doc)['biquads'][1].__setitem__('first', 7),
    'slope_as_list': set_member('slopeDbOctave', [1.5]),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, change in CASES.items():
        with open(os.path.join(OUT, name + '.aeq'), 'w', encoding='utf-8') as f:
            f.write(json.dumps(changed(change), indent=4))
    # Cut inside the band list: no longer JSON.
    text = json.dumps(base(), indent=4)
    with open(os.path.join(OUT, 'truncated.aeq'), 'w', encoding='utf-8') as f:
        f.write(text[:len(text) // 2])
    with open(os.path.join(OUT, 'empty.aeq'), 'w', encoding='utf-8') as f:
        pass
    # As editors save it: a byte-order mark before the valid text.
    with open(os.path.join(OUT, 'valid_with_bom.aeq'), 'w', encoding='utf-8-sig') as f:
        f.write(json.dumps(base(), indent=4))


if __name__ == '__main__':
    main()
