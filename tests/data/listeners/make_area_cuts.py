#!/usr/bin/python3
"""Listener-area outlines cut by lines, computed here from the geometry alone.

For each case of make_area_references.py (its outlines: exact corners, arcs divided finely) and for a few
hand-made outlines with notches, and for each of a few lines: the crossings of the line with the outline's
edges in order along the line (a vertex once), and the segments of the cut along the line extended
backwards by its own length (how many crossings it has; pairs of crossings with their heights; three
crossings give the first and the last; another odd count gives none). Writes area_cuts.json beside this script.
Run with Debian's interpreter: /usr/bin/python3 make_area_cuts.py
"""

import json
import os
import sys
from fractions import Fraction

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_area_references as ref  # noqa: E402


def crossing(p1, p2, a, b):
    # The point where segment p1-p2 meets segment a-b, both ends included; None if they do not meet or
    # are parallel.
    d, e = p2 - p1, b - a
    den = d[0] * e[1] - d[1] * e[0]
    if den == 0:
        return None
    w = a - p1
    t = (w[0] * e[1] - w[1] * e[0]) / den
    u = (w[0] * d[1] - w[1] * d[0]) / den
    if 0 <= t <= 1 and 0 <= u <= 1:
        return p1 + t * d
    return None


def same_point(q, v):
    scale = max(1.0, abs(float(v[0])), abs(float(v[1])))
    return all(abs(float(q[i] - v[i])) <= 1e-9 * scale for i in (0, 1))


def crossings(p1, p2, outline):
    found = []
    for a, b in zip(outline[:-1], outline[1:]):
        q = crossing(p1, p2, a, b)
        if q is not None and not same_point(q, a):
            found.append(q)
    found.sort(key=lambda q: float(np.dot(q - p1, p2 - p1)))
    return found


def segments(p1, p2, outline, z):
    q = crossings(2 * p1 - p2, p2, outline)
    if len(q) <= 1:
        return []
    if len(q) == 3:
        q = [q[0], q[2]]
    if len(q) % 2:
        return []
    return [[[float(a[0]), float(a[1]), float(z(a))], [float(b[0]), float(b[1]), float(z(b))]]
            for a, b in zip(q[0::2], q[1::2])]


def local(c, size, s, t):
    # A point s along the case's axis and t towards its left side, in units of its size.
    d, n = ref.frame(c["phi"])
    return np.array([c["x"], c["y"]], dtype=float) + size * (s * d + t * n)


# Lines in the case's own frame (start s, t; end s, t), sized by its length or outer radius.
QUAD_LINES = [
    ("across the middle", (0.5, -2.0), (0.5, 2.0)),
    ("starting inside", (0.4, 0.05), (1.5, 0.05)),
    ("slanted", (-0.2, -1.0), (1.2, 0.9)),
    ("missing", (-2.0, 3.0), (3.0, 3.0)),
]
FAN_LINES = [
    ("across the sides", (0.6, -2.0), (0.6, 2.0)),
    ("across the arc", (0.9, 2.0), (0.9, -2.0)),
    ("starting inside", (0.75, 0.02), (1.6, 0.02)),
    ("inner arc and sides", (0.4, -2.0), (0.4, 2.0)),
    ("missing", (-2.0, 3.0), (3.0, 3.0)),
]

# Hand-made outlines (closed) with flat height 1.5: a square, a notch that the line touches at its vertex
# (three crossings), three notches (five crossings), and a comb (six crossings, three segments).
HAND = [
    ("square", [(0, 0), (4, 0), (4, 4), (0, 4), (0, 0)],
     [("through two corners", (-1, -1), (5, 5)), ("across the middle", (5, 2), (-1, 2)),
      ("along an edge", (-1, 0), (5, 0))]),
    ("one notch", [(0, 0), (4, 0), (4, 4), (2, 2), (0, 4), (0, 0)],
     [("touching the notch", (-1, 2), (5, 2))]),
    ("three notches", [(0, 0), (8, 0), (8, 4), (6, 2), (5, 4), (4, 2), (3, 4), (2, 2), (0, 4), (0, 0)],
     [("touching every notch", (-1, 2), (9, 2))]),
    ("comb", [(0, 0), (5, 0), (5, 3), (4, 3), (4, 1), (3, 1), (3, 3), (2, 3), (2, 1), (1, 1), (1, 3), (0, 3),
              (0, 0)],
     [("across the teeth", (-1, 2), (6, 2)), ("starting in a tooth", (0.5, 2), (6, 2))]),
]


def entry(line_name, p1, p2, outline, z):
    return dict(line=line_name, p1=[float(p1[0]), float(p1[1])], p2=[float(p2[0]), float(p2[1])],
                crossings=[[float(q[0]), float(q[1])] for q in crossings(p1, p2, outline)],
                cut_crossings=len(crossings(2 * p1 - p2, p2, outline)), segments=segments(p1, p2, outline, z))


def main():
    out = {"cases": [], "hand": []}
    for c in ref.CASES:
        quad = c["kind"] in ("rectangle", "trapezium", "righttrapezium")
        outline, _, z, _, _ = (ref.quad_case if quad else ref.fan_case)(c)
        outline = [np.asarray(p, dtype=float) for p in outline]
        outline.append(outline[0])
        size = c["length"] if quad else c.get("outer", c.get("radius"))
        lines = []
        for name, s, e in (QUAD_LINES if quad else FAN_LINES):
            lines.append(entry(name, local(c, size, *s), local(c, size, *e), outline, z))
        out["cases"].append(dict(id=c["id"], curved=not quad, lines=lines))
    for name, points, lines in HAND:
        # Exact arithmetic: crossings at vertices must come out exact.
        outline = [np.array([Fraction(x), Fraction(y)], dtype=object) for x, y in points]
        entries = []
        for line_name, s, e in lines:
            p1 = np.array([Fraction(s[0]), Fraction(s[1])], dtype=object)
            p2 = np.array([Fraction(e[0]), Fraction(e[1])], dtype=object)
            entries.append(entry(line_name, p1, p2, outline, lambda q: 1.5))
        out["hand"].append(dict(id=name, outline=[[float(x), float(y)] for x, y in points], lines=entries))
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "area_cuts.json")
    with open(path, "w") as f:
        json.dump(out, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
