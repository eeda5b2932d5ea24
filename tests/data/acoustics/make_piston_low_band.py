#!/usr/bin/python3
"""Reference field magnitudes of a rigid circular piston whose on-axis response at 1 m is measured on a
65-bin grid of 48 kHz (bin 0 at 0 rad/s has magnitude 0.3, bin 1 0.8, the rest 1), at frequencies below
its first bin above 0 rad/s. The on-axis magnitude at 1 m is the measured one interpolated linearly
between the two bins; off the axis the piston scales it by 2 J1(x) / x (x = k a sin(theta)) and 1 / r.
Dry air at 20 degrees C. Written as radius_m,omega_rad_s,x_m,y_m,z_m,magnitude."""
import math

SAMPLE_RATE_HZ = 48000.0
BINS = 65
MAGNITUDE_AT_ZERO = 0.3
MAGNITUDE_AT_FIRST_BIN = 0.8


def j1(x):
    """The cylindrical Bessel function of the first kind of order 1 by its power series (x < 10 here)."""
    term = x / 2.0
    total = term
    m = 0
    while abs(term) > 1e-18 * abs(total) or m < 5:
        m += 1
        term *= -(x * x / 4.0) / (m * (m + 1))
        total += term
    return total


def main():
    step = math.pi * SAMPLE_RATE_HZ / (BINS - 1)
    c = 331.3 * math.sqrt(1.0 + 20.0 / 273.15)
    radii = [0.1, 0.22]
    fractions = [0.025, 0.16, 0.5, 0.9]
    points = [(1.0, 0.0, 0.0), (3.0, 2.0, 0.5), (8.0, -4.0, 1.0), (0.5, 0.0, 2.0)]
    with open("piston_low_band.csv", "w") as out:
        out.write("radius_m,omega_rad_s,x_m,y_m,z_m,magnitude\n")
        for a in radii:
            for f in fractions:
                omega = f * step
                k = omega / c
                measured = (1.0 - f) * MAGNITUDE_AT_ZERO + f * MAGNITUDE_AT_FIRST_BIN
                for (x, y, z) in points:
                    r = math.sqrt(x * x + y * y + z * z)
                    s = math.sqrt(y * y + z * z) / r
                    arg = k * a * s
                    d = 1.0 if arg == 0.0 else 2.0 * j1(arg) / arg
                    out.write("%.17g,%.17g,%.17g,%.17g,%.17g,%.17e\n" % (a, omega, x, y, z, measured * d / r))


if __name__ == "__main__":
    main()
