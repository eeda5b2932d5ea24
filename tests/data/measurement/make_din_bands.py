#!/usr/bin/python3
"""Reference midbands, band edges and rounded midband names of the base-ten band series (IEC 61260).

Run with Debian's interpreter from this folder: /usr/bin/python3 make_din_bands.py
G = 10^(3/10); band number x of designator b has the midband 1000 G^(x/b) for odd b and
1000 G^((2x+1)/(2b)) for even b; its edges are midband G^(-1/(2b)) and midband G^(1/(2b)).
Band 0 of each type is the lowest band the application offers. Names keep three significant
digits below a leading 5 and two from there on, rounded half away from zero.
Columns: type, index, midband Hz, lower edge Hz, upper edge Hz, name (empty for the types with
written nominal names).
"""

import math
from decimal import Decimal, ROUND_HALF_UP

G = 10.0 ** (3.0 / 10.0)

# type value: (b, first band number, band count)
TYPES = {
    1: (1.0 / 3.0, None, 3),
    2: (1, -5, 10),
    3: (3, -16, 30),
    4: (6, -32, 59),
    5: (12, -65, 119),
    6: (24, -131, 239),
}


def midband(x, b):
    if b == 1.0 / 3.0:
        return 1000.0 * G ** (3 * x)
    if b % 2 == 1:
        return 1000.0 * G ** (x / b)
    return 1000.0 * G ** ((2 * x + 1) / (2 * b))


def name(f):
    digits = math.floor(math.log10(f)) + 1
    lead = int(f / 10 ** (digits - 1))
    keep = 3 if lead < 5 else 2
    q = Decimal(10) ** (digits - keep)
    r = (Decimal(repr(f)) / q).quantize(Decimal(1), rounding=ROUND_HALF_UP) * q
    return "%.6g Hz" % float(r)


def main():
    rows = ["type,index,midband,lower,upper,name"]
    for t, (b, start, count) in TYPES.items():
        for i in range(count):
            x = i - 1 if t == 1 else i + start  # 3-octave bands: 125 Hz, 1 kHz, 8 kHz
            fm = midband(x, b)
            half = G ** (1.0 / (2.0 * b))
            label = name(fm) if t >= 4 else ""
            rows.append("%d,%d,%.17g,%.17g,%.17g,%s" % (t, i, fm, fm / half, fm * half, label))
    with open("din_bands.csv", "w") as out:
        out.write("\n".join(rows) + "\n")


main()
