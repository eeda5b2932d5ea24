#!/usr/bin/python3
"""Writes amp2-levels.txt: the monitoring levels of the logical-channel virtual device.

The 32-bit Mersenne Twister (MT19937) is written out here from its published definition, not taken
from a library, so that the committed numbers check the program's generator independently. Each
level is 0.9 times an exponential sample of rate 4: -ln(1 - u / 2^32) / 4 for the next output u.
The file holds two packets of 16 levels (12 inputs, then 4 outputs), one per line, as single-precision
values printed with 9 significant digits.
"""
import math
import pathlib

import numpy as np


class MT19937:
    w, n, m, r = 32, 624, 397, 31
    a = 0x9908B0DF
    u, d = 11, 0xFFFFFFFF
    s, b = 7, 0x9D2C5680
    t, c = 15, 0xEFC60000
    l = 18
    f = 1812433253

    def __init__(self, seed=5489):
        self.mt = [0] * self.n
        self.index = self.n
        self.mt[0] = seed & 0xFFFFFFFF
        for i in range(1, self.n):
            self.mt[i] = (self.f * (self.mt[i - 1] ^ (self.mt[i - 1] >> (self.w - 2))) + i) & 0xFFFFFFFF

    def twist(self):
        lower = (1 << self.r) - 1
        upper = (~lower) & 0xFFFFFFFF
        for i in range(self.n):
            x = (self.mt[i] & upper) + (self.mt[(i + 1) % self.n] & lower)
            xa = x >> 1
            if x & 1:
                xa ^= self.a
            self.mt[i] = self.mt[(i + self.m) % self.n] ^ xa
        self.index = 0

    def next(self):
        if self.index >= self.n:
            self.twist()
        y = self.mt[self.index]
        y ^= (y >> self.u) & self.d
        y ^= (y << self.s) & self.b
        y ^= (y << self.t) & self.c
        y ^= y >> self.l
        self.index += 1
        return y & 0xFFFFFFFF


check = MT19937()
for _ in range(9999):
    check.next()
assert check.next() == 4123659995, "not the standard generator"

gen = MT19937()
lines = []
for _packet in range(2):
    levels = [np.float32(0.9 * -math.log(1.0 - gen.next() / 4294967296.0) / 4.0) for _ in range(16)]
    lines.append(" ".join(f"{float(v):.9g}" for v in levels))
out = pathlib.Path(__file__).with_name("amp2-levels.txt")
out.write_text("\n".join(lines) + "\n")
