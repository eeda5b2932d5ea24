#!/usr/bin/python3
"""Text curve tables for the designer's text curve reader, one file per case, into textcurve/.

Run with Debian's interpreter from this folder: /usr/bin/python3 make_text_curves.py
Three comma-separated columns: frequency, then real and imaginary part in Pa (or level in dB and phase
in degrees where the name says "db"). A file runs from 0 Hz to half its sample rate in equal steps
unless its name says otherwise. Frequencies are written with repr, so that steps are exact to the last
digit a double holds.
"""

import numpy as np

OUT = "textcurve/"
HEADER = "Frequency,Real,Imag"


def rows(freqs, a=None, b=None):
    n = len(freqs)
    if a is None:
        a = np.cos(np.linspace(0.0, 4.0 * np.pi, n)) * 0.5
    if b is None:
        b = np.sin(np.linspace(0.0, 4.0 * np.pi, n)) * 0.25
    return ["%r,%r,%r" % (float(f), float(x), float(y)) for f, x, y in zip(freqs, a, b)]


def write(name, lines, end="\n"):
    with open(OUT + name, "w", newline="\n") as f:
        f.write("\n".join(lines) + end)


def grid(n, top):
    return np.arange(n) * (top / (n - 1))


# 8193 bins to 24 kHz, in Hz and in kHz: both 48000 Hz.
write("hz_48k.txt", [HEADER] + rows(grid(8193, 24000.0)))
write("khz_48k.txt", [HEADER] + rows(grid(8193, 24.0)))
# 1025 bins to 22.05 kHz: 44100 Hz.
write("khz_44k1.txt", [HEADER] + rows(grid(1025, 22.05)))
# The last bin at 30 kHz: twice that is 5 % from no standard rate.
write("hz_30k_last.txt", [HEADER] + rows(grid(1025, 30000.0)))
# 1000 rows: not a power of two plus one.
write("hz_1000_rows.txt", [HEADER] + rows(grid(1000, 24000.0)))
# 8 rows: too few.
write("hz_8_rows.txt", [HEADER] + rows(grid(8, 24000.0)))
# A blank line right after the header.
write("blank_after_header.txt", [HEADER, ""] + rows(grid(9, 24000.0)))
# Data, then a footer of two text lines.
write("footer.txt", [HEADER] + rows(grid(1025, 22050.0)) + ["End of data", "Averages: 16"])
# Two commas in a row: the empty field is dropped.
write("double_commas.txt", [HEADER] + [r.replace(",", ",,", 1) for r in rows(grid(9, 24000.0))])
# A blank line inside the data ends it: 9 rows are read, 3 stay unread.
write("blank_inside.txt", [HEADER] + rows(grid(9, 24000.0)) + [""] + rows(grid(3, 24000.0)))
# Equal steps from 20 Hz, about a step above 0 Hz: the bins would stand for the wrong frequencies.
write("hz_from_20.txt", [HEADER] + rows(20.0 + grid(1025, 22030.0)))
# Equal first and last steps, one middle bin off by half a step.
uneven = grid(1025, 22050.0)
uneven[512] += 0.5 * (22050.0 / 1024)
write("hz_uneven_middle.txt", [HEADER] + rows(uneven))
# 94 dB at phase 0: 2e-5 * 10^(94/20) = 1.00237 Pa.
n = 9
write("db_94.txt", ["Frequency,Level,Phase"] + rows(grid(n, 24000.0), np.full(n, 94.0), np.zeros(n)))
# One line without a line end: fewer than two lines.
write("one_line.txt", [HEADER], end="")
