#!/usr/bin/python3
"""Reference tapered windows and analytic signals, from scipy.signal and the textbook Planck taper.

Run with Debian's interpreter from this folder: /usr/bin/python3 make_windows.py
A side with ratio r tapers over e = r (N - 1) / 2 samples. Tukey sides are the halves of
scipy.signal.windows.tukey(N, r) (checked against it for symmetric windows); a Planck side is
w[n] = 1 / (1 + exp(e/n - e/(e - n))) for 0 < n < e and 0 at n = 0, mirrored on the right.
Window types: 0 Tukey, 1 Planck, 2 none (flat side).

windows.csv: case, N, left type, left ratio, right type, right ratio, index, value
one_sided_tukey.csv: N, ratio, index, value (scipy tukey(2N, ratio)[N:])
analytic.csv: case, N, index, x, real, imag (scipy.signal.hilbert)
"""

import numpy as np
from scipy import signal


def side(n_total, kind, ratio):
    """Taper values of one side by distance from its end sample, 1 where the side is flat."""
    e = ratio * (n_total - 1) / 2.0
    out = np.ones(n_total)
    if kind == 2:
        return out
    for n in range(n_total):
        if n >= e:
            break
        if kind == 0:
            out[n] = 0.5 * (1.0 + np.cos(np.pi * (n / e - 1.0)))
        else:
            out[n] = 0.0 if n == 0 else 1.0 / (1.0 + np.exp(e / n - e / (e - n)))
    return out


def window(n_total, lt, lr, rt, rr):
    left = side(n_total, lt, lr)
    right = side(n_total, rt, rr)[::-1]
    # Each side only lowers the flat top; the tapers used here do not overlap.
    return np.minimum(left, right)


CASES = [
    (5, 0, 1.0, 0, 1.0), (16, 0, 0.5, 0, 0.5), (33, 0, 0.25, 0, 0.25), (64, 0, 0.1, 0, 0.1),
    (101, 0, 0.75, 0, 0.75), (10, 0, 0.3, 0, 0.3),
    (64, 0, 0.2, 0, 0.6), (31, 0, 0.9, 0, 0.05),
    (5, 1, 1.0, 1, 1.0), (9, 1, 0.5, 1, 0.5), (17, 1, 0.25, 1, 0.25), (64, 1, 0.5, 1, 0.5),
    (33, 1, 0.25, 1, 0.8), (100, 1, 0.3, 1, 0.3),
    (48, 1, 0.4, 0, 0.6), (48, 0, 0.4, 1, 0.6), (40, 0, 0.5, 2, 0.5), (40, 2, 0.5, 1, 0.5),
]


def main():
    rows = ["case,n,lefttype,leftratio,righttype,rightratio,index,value"]
    for c, (n, lt, lr, rt, rr) in enumerate(CASES):
        w = window(n, lt, lr, rt, rr)
        if lt == 0 and rt == 0 and lr == rr:
            assert np.allclose(w, signal.windows.tukey(n, lr), atol=1e-12), (n, lr)
        for i, v in enumerate(w):
            rows.append("%d,%d,%d,%.9g,%d,%.9g,%d,%.17g" % (c, n, lt, lr, rt, rr, i, v))
    with open("windows.csv", "w") as out:
        out.write("\n".join(rows) + "\n")

    rows = ["n,ratio,index,value"]
    for n, r in [(4, 0.5), (16, 0.5), (25, 0.3), (64, 0.8)]:
        w = signal.windows.tukey(2 * n, r)[n:]
        for i, v in enumerate(w):
            rows.append("%d,%.9g,%d,%.17g" % (n, r, i, v))
    with open("one_sided_tukey.csv", "w") as out:
        out.write("\n".join(rows) + "\n")

    rng = np.random.default_rng(20261217)
    rows = ["case,n,index,x,real,imag"]
    for c, n in enumerate([2, 10, 32, 64]):
        x = rng.standard_normal(n)
        a = signal.hilbert(x)
        for i in range(n):
            rows.append("%d,%d,%d,%.17g,%.17g,%.17g" % (c, n, i, x[i], a[i].real, a[i].imag))
    with open("analytic.csv", "w") as out:
        out.write("\n".join(rows) + "\n")


main()
