#!/usr/bin/python3
"""The loudspeaker-configuration file the device editor writes for the filled scenario's "Beam Right" with the
coded three-channel array of ../beam/make_xglc_reference.py (its scipy samples in ../beam/xglc_reference.json).

The header carries the names of the built-in definition of that system ("R Array" by "Zelvo"; its setup names
no frame, box type or internal filter), then one block per channel: the channel's nominal delay and its 513
samples from 0 Hz to 24 kHz with that delay taken out, then the neutral external filter. The layout follows
the GLC text format line by line. Writes beam-right.xglc beside this script. Run with Debian's interpreter:
/usr/bin/python3 make_xglc_export.py
"""

import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def text(value):
    if isinstance(value, str):
        return '"%s"' % value
    if isinstance(value, float) and value.is_integer():
        return "%d" % value
    return repr(value)


def line(*values):
    return ", ".join(text(v) for v in values) + "\n"


def main():
    with open(os.path.join(HERE, "..", "beam", "xglc_reference.json")) as f:
        ref = json.load(f)
    channels = ref["channels"]
    out = [
        line("GLC"), line("Format", "GLL Configuration"), line("FormatVersion", "1.01"), line("Configuration"),
        line("Used System", "R Array", "R Array", "VYK", 2, "Zelvo"), line("Frame", ""),
        line("Pinpoint Used", "No"), line("Pinpoint", 0), line("Angle", 0.0), line("Elements", 1),
        line("Element"), line("Box Type", ""), line("Connecting Angle", 0.0), line("Gain", 0.0),
        line("Input Config", "FIR"), line("Inputs", 1), line("Input"), line("Internal Filter", ""),
        line("Override Setting", "MOM Algo"), line("Internal Filters To Override", len(channels)),
    ]
    bins = ref["bins"]
    for i, c in enumerate(channels):
        out += [
            line("Override Internal Filter", "S%d" % i), line("GFB"), line("Format", "General Lspk"),
            line("FormatVersion", "1.0"), line("Bypass", "No"), line("Gain", 0.0), line("Delay", 0.0),
            line("Invert Polarity", "No"), line("Filters", 1), line("Filter", "", ""),
            line("Kind of Filter", "FIR Filter"), line("Bypass", "No"), line("Gain", 0.0),
            line("Delay", c["delay_ms"]), line("Frequency Samples", bins), line("Time Samples", 2 * bins - 2),
            line("Sample Rate", ref["sample_rate"]),
        ]
        out += [line("Sample", hz, re, im) for hz, re, im in c["samples"]]
    out += [
        line("External Filter"), line("GFB"), line("Format", "General Lspk"), line("FormatVersion", "1.0"),
        line("Bypass", "No"), line("Gain", 0.0), line("Delay", 0.0), line("Invert Polarity", "No"), line("Filters", 0),
    ]
    with open(os.path.join(HERE, "beam-right.xglc"), "w") as f:
        f.writelines(out)


if __name__ == "__main__":
    main()
