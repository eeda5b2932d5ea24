#!/usr/bin/python3
"""Writes the stored beam records the reader's tests decode, built here with struct, zlib and base64
alone, byte by byte as a portable binary archive lays them out: a byte-order flag (1 little-endian),
the record's class version, the area map (uint64 count, int32 pairs), SPL distribution and quality
(int32), the optimiser settings (uint32 class version, fields; five more from version 1 on), the
virtual areas (uint32 class version, three flags), the scenario hash (uint64 length, bytes) and, from
record version 1 on, the contrast (int32). The block is Qt's compressed form: a 4-byte big-endian
length, then a zlib stream. The expected fields are repeated in the tests' table.

Run from this folder: /usr/bin/python3 make_beam_records.py
"""

import base64
import os
import struct
import zlib

PARAMS_V1 = dict(order=3, loudness=0.65, silence=0.45, spacing=0.2, spacing_mrad=12.5, inertia=0.1,
                 freq_weighting=False, gauss=True, one_khz=True, local=False, n_freq_nodes=9,
                 not_below=63.0, de_par_f=0.6, init_bounds=0.25, itp=2, tighten_ulf=True,
                 n_beams=2, relative_phase=False, go_strategy=1, population=120, go_reduced=True)


def archive(little, version, areas, spl, quality, params, params_version, virtual, scenario_hash, contrast):
    e = '<' if little else '>'
    out = struct.pack('B', 1 if little else 0)
    out += struct.pack(e + 'I', version)
    out += struct.pack(e + 'Q', len(areas))
    for key, value in areas:
        out += struct.pack(e + 'ii', key, value)
    out += struct.pack(e + 'ii', spl, quality)
    p = params
    out += struct.pack(e + 'I', params_version)
    out += struct.pack(e + 'i5d4?i3di?', p['order'], p['loudness'], p['silence'], p['spacing'],
                       p['spacing_mrad'], p['inertia'], p['freq_weighting'], p['gauss'], p['one_khz'],
                       p['local'], p['n_freq_nodes'], p['not_below'], p['de_par_f'], p['init_bounds'],
                       p['itp'], p['tighten_ulf'])
    if params_version != 0:
        out += struct.pack(e + 'i?ii?', p['n_beams'], p['relative_phase'], p['go_strategy'],
                           p['population'], p['go_reduced'])
    out += struct.pack(e + 'I???', 0, *virtual)
    out += struct.pack(e + 'Q', len(scenario_hash)) + scenario_hash
    if version != 0:
        out += struct.pack(e + 'i', contrast)
    return out


def stored_text(data):
    block = struct.pack('>I', len(data)) + zlib.compress(data)
    return base64.b64encode(block).decode('latin-1')


RECORDS = {
    # Every field away from its fresh value.
    'beam_record_v1_le': dict(little=True, version=1, areas=[(3, 0), (7, 1), (12, 2)], spl=4, quality=3,
                              params=PARAMS_V1, params_version=1, virtual=(True, False, True),
                              scenario_hash=b'q0a1b2c3d4e5f6g7h8i9jA', contrast=2),
    # The same record from a big-endian writer.
    'beam_record_v1_be': dict(little=False, version=1, areas=[(3, 0), (7, 1), (12, 2)], spl=4, quality=3,
                              params=PARAMS_V1, params_version=1, virtual=(True, False, True),
                              scenario_hash=b'q0a1b2c3d4e5f6g7h8i9jA', contrast=2),
    # Record and settings of class version 0: no contrast, no settings from nBeams on.
    'beam_record_v0_le': dict(little=True, version=0, areas=[(1, 1)], spl=1, quality=2,
                              params=PARAMS_V1, params_version=0, virtual=(False, True, False),
                              scenario_hash=b'abc', contrast=None),
    # Version 0 written big-endian.
    'beam_record_v0_be': dict(little=False, version=0, areas=[(1, 1)], spl=1, quality=2,
                              params=PARAMS_V1, params_version=0, virtual=(False, True, False),
                              scenario_hash=b'abc', contrast=None),
    # Key 5 twice: the first value (Silence) stays.
    'beam_record_repeated_key': dict(little=True, version=1, areas=[(5, 1), (9, 0), (5, 2)], spl=0,
                                     quality=0, params=PARAMS_V1, params_version=1,
                                     virtual=(False, False, False), scenario_hash=b'h', contrast=4),
    # No areas and no hash.
    'beam_record_empty': dict(little=True, version=1, areas=[], spl=6, quality=5, params=PARAMS_V1,
                              params_version=1, virtual=(False, False, True), scenario_hash=b'',
                              contrast=0),
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, fields in RECORDS.items():
        with open(os.path.join(here, name + '.txt'), 'w', encoding='latin-1') as f:
            f.write(stored_text(archive(**fields)))
    print('%d beam records written' % len(RECORDS))


if __name__ == '__main__':
    main()
