#!/usr/bin/python3
"""Reference air absorption in dB/m after ISO 9613-1 (formulas 1 to 5 at the reference pressure,
saturation vapour pressure from the standard's own triple-point formula), written as
temperature_C,humidity_pct,frequency_Hz,alpha_dB_per_m."""
import numpy as np

T0 = 293.15    # reference temperature, K
T01 = 273.16   # triple-point isotherm, K
PR = 101.325   # reference pressure, kPa


def alpha(temp_c, hr, f):
    t = temp_c + 273.15
    pa = PR
    c = -6.8346 * (T01 / t) ** 1.261 + 4.6151
    psat_over_pr = 10.0 ** c
    h = hr * psat_over_pr * (PR / pa)
    fro = (pa / PR) * (24.0 + 4.04e4 * h * (0.02 + h) / (0.391 + h))
    frn = (pa / PR) * (t / T0) ** -0.5 * (9.0 + 280.0 * h * np.exp(-4.170 * ((t / T0) ** (-1.0 / 3.0) - 1.0)))
    return 8.686 * f ** 2 * ((1.84e-11 * (PR / pa) * (t / T0) ** 0.5)
                             + (t / T0) ** -2.5 * (0.01275 * np.exp(-2239.1 / t) / (fro + f ** 2 / fro)
                                                   + 0.1068 * np.exp(-3352.0 / t) / (frn + f ** 2 / frn)))


def main():
    temps = [-10.0, 0.0, 10.0, 20.0, 30.0]
    hums = [10.0, 30.0, 60.0, 90.0]
    freqs = [50.0, 125.0, 250.0, 500.0, 1000.0, 2000.0, 4000.0, 8000.0, 10000.0, 16000.0]
    with open("air_absorption.csv", "w") as out:
        out.write("temperature_C,humidity_pct,frequency_Hz,alpha_dB_per_m\n")
        for t in temps:
            for h in hums:
                for f in freqs:
                    out.write("%.1f,%.1f,%.1f,%.10e\n" % (t, h, f, alpha(t, h, f)))


if __name__ == "__main__":
    main()
