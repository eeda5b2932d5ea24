#!/usr/bin/python3
"""Two-channel measurement files for the designer's import, from the one-channel seeds of tests/data/fuzz.

Run with Debian's interpreter from this folder: /usr/bin/python3 make_two_channel_files.py
An MLSSA ".frq" file is a 12-byte header and 8 bytes per bin; a CLIO ".mls" file holds 16 bytes per time
sample of each channel from offset 956; a CLIO Pocket ".crp" file holds its sample count at offset 828 and
4 bytes per time sample of each channel from offset 1110. The second channel is the first one's bytes (for ".crp" its samples) reversed, so that it
differs from the first in every bin.
"""

import struct

SEEDS = "../fuzz/"


def two_channels(seed, header, out):
    data = open(SEEDS + seed, "rb").read()
    first = data[header:]
    second = first[::-1]
    open("imports/" + out, "wb").write(data + second)


two_channels("frq/sixteen-bins.frq", 12, "two-channels.frq")
two_channels("mls/size16.mls", 956, "two-channels.mls")


def two_crp_channels(seed, out):
    data = open(SEEDS + seed, "rb").read()
    size = struct.unpack("<I", data[828:832])[0]
    start = 1110
    first = data[start:start + 4 * size]
    samples = [first[i:i + 4] for i in range(0, len(first), 4)]
    open("imports/" + out, "wb").write(data[:start] + first + b"".join(reversed(samples)))


two_crp_channels("crp/half-hann-96.crp", "two-channels.crp")
