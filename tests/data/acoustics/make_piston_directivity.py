#!/usr/bin/python3
"""Reference directivity of a rigid circular piston, 2 J1(x) / x with x = k a sin(theta), from
scipy.special.j1; written as radius_m,k_per_m,sin_theta,directivity (1 where x is 0)."""
import numpy as np
from scipy.special import j1


def main():
    radii = [0.0125, 0.05, 0.1, 0.19]
    ks = [0.5, 2.0, 10.0, 40.0, 120.0, 366.0]
    sines = [0.0, 0.1, 0.5, 0.8660254037844386, 1.0]
    with open("piston_directivity.csv", "w") as out:
        out.write("radius_m,k_per_m,sin_theta,directivity\n")
        for a in radii:
            for k in ks:
                for s in sines:
                    x = k * a * s
                    d = 1.0 if x == 0.0 else 2.0 * j1(x) / x
                    out.write("%.17g,%.17g,%.17g,%.17e\n" % (a, k, s, d))


if __name__ == "__main__":
    main()
