#!/usr/bin/python3
"""Writes the complete encoder preset map of each library in encoder_libraries.json as <name>.bin.

A beam-steering amplifier plays, at each of the 15 x 15 positions (letter A-O, number 01-15) of each of
its three model variants, one preset slot. A position without a preset of its own plays the nearest
lower number of its letter; failing that, in each lower letter in turn, the highest number up to the
wanted one. A position that finds nothing is free. The map holds 675 records of 6 bytes, variants 1 to
3, letters and numbers in that nesting order: slot position, slot bank, checksum (32 bits,
little-endian); a free position reads 255, 255, 0.
"""

import json
import os
import struct

STEPS = 15
FREE = (255, 255, 0)


def encoder(text):
    return ord(text[0]) - ord("A"), int(text[1:3]) - 1


def plays(infos, variant, letter, number):
    def slot(info):
        return info["position"], info["bank"], info["checksum"]

    own = {encoder(i["encoder"]): i for i in infos if i["variant"] == variant}
    if (letter, number) in own:
        return slot(own[(letter, number)])
    below = [n for (l, n) in own if l == letter and n < number]
    if below:
        return slot(own[(letter, max(below))])
    for lower in range(letter - 1, -1, -1):
        candidates = [n for (l, n) in own if l == lower and n <= number]
        if candidates:
            return slot(own[(lower, max(candidates))])
    return FREE


def complete_map(infos):
    records = bytearray()
    for variant in (1, 2, 3):
        for letter in range(STEPS):
            for number in range(STEPS):
                records += struct.pack("<BBI", *plays(infos, variant, letter, number))
    assert len(records) == 675 * 6
    return bytes(records)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "encoder_libraries.json")) as f:
        libraries = json.load(f)["libraries"]
    for library in libraries:
        with open(os.path.join(here, library["name"] + ".bin"), "wb") as out:
            out.write(complete_map(library["infos"]))


if __name__ == "__main__":
    main()
