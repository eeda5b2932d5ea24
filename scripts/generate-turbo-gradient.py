#!/usr/bin/python3
"""Writes the 256-stop "Turbo" gradient of qproperty-mappingColourMap into the widget kit's sheet and the
application's (resources/style/widgetkit.qss, style.qss).

The table comes from Debian's python3-matplotlib (licence: resources/style/TURBO-LICENSE.md). Components
are scaled to 0..255 and truncated; stop k sits at k/255. Run with Debian's own interpreter:
    /usr/bin/python3 scripts/generate-turbo-gradient.py
"""
import pathlib
import re
import sys

from matplotlib._cm_listed import _turbo_data

STYLE = pathlib.Path(__file__).resolve().parent.parent / "resources" / "style"
SHEETS = (STYLE / "widgetkit.qss", STYLE / "style.qss")
BEGIN = "/* Turbo colour map, written by scripts/generate-turbo-gradient.py */"
END = "/* end of Turbo colour map */"
FIRST, LAST = (48, 18, 59), (122, 4, 2)


def main():
    if len(_turbo_data) != 256:
        sys.exit(f"expected 256 entries, found {len(_turbo_data)}")
    colours = [tuple(int(c * 255) for c in entry) for entry in _turbo_data]
    if colours[0] != FIRST or colours[-1] != LAST:
        sys.exit(f"end stops {colours[0]} and {colours[-1]} differ from {FIRST} and {LAST}")
    stops = ",\n".join(f"        stop: {k / 255:.6f} rgb({r},{g},{b})" for k, (r, g, b) in enumerate(colours))
    block = (f"{BEGIN}\n    qproperty-mappingColourMap: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,\n"
             f"{stops});\n    {END}")
    pattern = re.compile(re.escape(BEGIN) + r".*?" + re.escape(END), re.S)
    for sheet in SHEETS:
        text = sheet.read_text(encoding="utf-8")
        if not pattern.search(text):
            sys.exit(f"{sheet} lacks the marker lines")
        sheet.write_text(pattern.sub(lambda _: block, text), encoding="utf-8")


if __name__ == "__main__":
    main()
