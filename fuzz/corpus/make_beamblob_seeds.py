#!/usr/bin/python3
"""Seeds of the beamblob target from the stored beam records of the reader's tests
(tests/data/beam/beam_record_*.txt): each record as stored text (first byte 0) and as its
uncompressed archive (first byte 1).

Run from the source root: /usr/bin/python3 fuzz/corpus/make_beamblob_seeds.py
"""

import base64
import os
import zlib

RECORDS = ['v1_le', 'v0_be', 'repeated_key', 'empty']


def main():
    out = os.path.join('fuzz', 'corpus', 'beamblob')
    os.makedirs(out, exist_ok=True)
    for name in RECORDS:
        with open(os.path.join('tests', 'data', 'beam', 'beam_record_%s.txt' % name), 'rb') as f:
            text = f.read().strip()
        archive = zlib.decompress(base64.b64decode(text)[4:])
        with open(os.path.join(out, 'archive-' + name), 'wb') as f:
            f.write(b'\x01' + archive)
        with open(os.path.join(out, 'text-' + name), 'wb') as f:
            f.write(b'\x00' + text)


if __name__ == '__main__':
    main()
