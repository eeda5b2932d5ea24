#!/usr/bin/python3
"""Two-channel measurement files for the designer's import, from the one-channel seeds of tests/data/fuzz.

Run with Debian's interpreter from this folder: /usr/bin/python3 make_two_channel_files.py
An MLSSA ".frq" file is a 12-byte header and 8 bytes per bin; a CLIO ".mls" file holds 16 bytes per time
sample of each channel from offset 956. The second channel is the first one's bytes reversed, so that it
differs from the first in every bin.
"""

SEEDS = "../fuzz/"


def two_channels(seed, header, out):
    data = open(SEEDS + seed, "rb").read()
    first = data[header:]
    second = first[::-1]
    open("imports/" + out, "wb").write(data + second)


two_channels("frq/sixteen-bins.frq", 12, "two-channels.frq")
two_channels("mls/size16.mls", 956, "two-channels.mls")
