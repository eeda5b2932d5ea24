#!/usr/bin/python3
"""Reference values of listener areas, computed here from the geometry alone.

For each case: the flat area (shoelace formula of the outline), the area of the raked surface (numerical
double integral of sqrt(1 + |grad z|^2) over the plan shape), the sample points (grid cells, rows and arcs
placed on exact lines and circles) with their heights, and for a few groups the weight each member carries.
Writes areas.json beside this script. Run with Debian's interpreter: /usr/bin/python3 make_area_references.py
"""

import json
import math
import os

import numpy as np
from scipy import integrate

RAD = math.pi / 180.0


def frame(phi_deg):
    phi = phi_deg * RAD
    d = np.array([math.cos(phi), math.sin(phi)])
    n = np.array([math.sin(phi), -math.cos(phi)])  # towards the left side
    return d, n


def shoelace(points):
    p = np.asarray(points)
    x, y = p[:, 0], p[:, 1]
    return 0.5 * abs(np.dot(x, np.roll(y, -1)) - np.dot(y, np.roll(x, -1)))


def check_not_borderline(value, what, exact=False, margin=2e-3):
    # Counts taken by rounding must not sit on a tie, counts taken by ceiling not on an integer: the code
    # measures lengths a little differently (single precision, Bezier arcs). Shapes along the x axis with
    # whole sizes are computed exactly on both sides and may sit on an integer.
    frac = value - math.floor(value)
    if exact and frac == 0.0:
        return
    if what == "round" and abs(frac - 0.5) < 1e-3:
        raise SystemExit("borderline round: %r (%s)" % (value, CURRENT))
    if what == "ceil" and (frac < 2e-3 or frac > 1 - margin):
        raise SystemExit("borderline ceiling: %r (%s)" % (value, CURRENT))


def inside_polygon(point, poly):
    # Ray casting; poly closed or open, points strictly inside expected.
    x, y = point
    inside = False
    pts = list(poly)
    if np.allclose(pts[0], pts[-1]):
        pts = pts[:-1]
    for i in range(len(pts)):
        x1, y1 = pts[i]
        x2, y2 = pts[(i + 1) % len(pts)]
        if (y1 > y) != (y2 > y):
            xc = x1 + (y - y1) * (x2 - x1) / (y2 - y1)
            if xc > x:
                inside = not inside
    return inside


def quad_case(c):
    p = np.array([c["x"], c["y"]])
    d, n = frame(c["phi"])
    length, rise = c["length"], c["rise"]
    w1, w2 = c["w1"], c["w2"]
    if c["kind"] == "rectangle" or c["kind"] == "trapezium":
        a, b = w1 / 2, w2 / 2
    else:
        a = b = (w1 + w2) / 4
    k = p + length * d
    fr, fl = p - a * n, p + (w1 - a) * n
    br, bl = k - b * n, k + (w2 - b) * n
    outline = [fl, fr, br, bl]
    slope = rise / length

    def z(q):
        # Distance from the front edge's line, unsigned.
        return c["z"] + abs(np.dot(q - p, d)) * slope

    r = c["resolution"]
    total = math.hypot(length, rise)
    points = []
    check_not_borderline(total * r, "round")
    rows = round(total * r) + 3
    if c["kind"] == "rectangle":
        check_not_borderline(w1 * r, "round")
        cols = round(w1 * r) + 3
        for i in range(cols):
            for j in range(rows):
                q = fr + (i + 0.5) / cols * (fl - fr) + (j + 0.5) / rows * length * d
                points.append(q)
    else:
        for i in range(rows):
            f = (i + 0.5) / rows
            mid = p + f * length * d
            left = (1 - f) * (w1 - a) + f * (w2 - b)
            right = (1 - f) * a + f * b
            e1, e2 = mid + left * n, mid - right * n
            width = (1 - f) * w1 + f * w2
            if c["kind"] == "trapezium":
                check_not_borderline(width * r, "ceil", exact=c["phi"] == 0)
                m = math.ceil(width * r)
            else:
                check_not_borderline(width * r, "round")
                m = int(math.floor(width * r + 0.5))
            for j in range(m):
                points.append(e1 + (j + 0.5) / m * (e2 - e1))

    flat = shoelace(outline)
    grad = math.sqrt(1 + slope * slope)

    # Plan coordinates s along the axis, t towards the left side.
    def left_edge(s):
        f = s / length
        return (1 - f) * (w1 - a) + f * (w2 - b)

    def right_edge(s):
        f = s / length
        return -((1 - f) * a + f * b)

    raked, _ = integrate.dblquad(lambda t, s: grad, 0, length, right_edge, left_edge, epsabs=1e-11, epsrel=1e-11)
    return outline, points, z, flat, raked


def fan_case(c):
    centre = np.array([c["x"], c["y"]])
    phi, theta = c["phi"], c["theta"]
    if c["kind"] == "sector":
        r_in, r_out = 0.0, c["radius"]
    else:
        r_in, r_out = c["inner"], c["outer"]
    width = r_out - r_in
    rise = c["rise"]
    slope = rise / width

    def z(q):
        return c["z"] + (np.linalg.norm(q - centre) - r_in) * slope

    r = c["resolution"]
    total = math.hypot(width, rise)
    check_not_borderline(total * r, "round")
    rings = round(total * r) + 3
    points = []
    for i in range(rings):
        rho = (i + 0.5) * width / rings + r_in
        arc = theta * RAD * rho
        # Painter paths draw arcs as Bezier curves, a little longer than the circle, and measure them approximately: no arc just short of
        # a whole number of points.
        check_not_borderline(arc * r, "ceil", margin=5e-2)
        m = math.ceil(arc * r)
        for j in range(m):
            # From the phi + theta/2 edge towards the other, evenly along the exact arc.
            a = (phi + theta / 2 - (j + 0.5) / m * theta) * RAD
            points.append(centre + rho * np.array([math.cos(a), math.sin(a)]))

    # The outline on exact circles, finely divided.
    steps = 2000
    angles = np.linspace(phi + theta / 2, phi - theta / 2, steps) * RAD
    outer = [centre + r_out * np.array([math.cos(a), math.sin(a)]) for a in angles]
    if r_in > 0:
        inner = [centre + r_in * np.array([math.cos(a), math.sin(a)]) for a in angles[::-1]]
    else:
        inner = [centre]
    outline = outer + inner
    flat = shoelace(outline)
    grad = math.sqrt(1 + slope * slope)
    # Polar coordinates: the integrand carries the Jacobian rho.
    raked, _ = integrate.dblquad(lambda rho, ang: grad * rho, (phi - theta / 2) * RAD, (phi + theta / 2) * RAD,
                                 lambda ang: r_in, lambda ang: r_out, epsabs=1e-11, epsrel=1e-11)
    return outline, points, z, flat, raked


CASES = [
    dict(id="rect_new", kind="rectangle", x=0, y=0, z=0, phi=0, length=10, w1=10, w2=10, rise=0, resolution=1),
    dict(id="rect_raked", kind="rectangle", x=2, y=-3, z=1, phi=30, length=8, w1=5.2, w2=5.2, rise=2, resolution=1.5),
    dict(id="rect_coarse", kind="rectangle", x=-1, y=4, z=0.5, phi=250, length=3.3, w1=2.2, w2=2.2, rise=-0.7,
         resolution=0),
    dict(id="trap_new", kind="trapezium", x=0, y=0, z=0, phi=0, length=10, w1=7, w2=11, rise=0, resolution=1),
    dict(id="trap_raked", kind="trapezium", x=1, y=1, z=0.5, phi=120, length=6, w1=4, w2=9.3, rise=-1.5,
         resolution=2),
    dict(id="rtrap_new", kind="righttrapezium", x=0, y=0, z=0, phi=0, length=10, w1=7, w2=11, rise=0, resolution=1),
    dict(id="rtrap_raked", kind="righttrapezium", x=-4, y=2, z=0, phi=200, length=12, w1=10, w2=5.4, rise=3,
         resolution=1),
    dict(id="sector_new", kind="sector", x=0, y=0, z=0, phi=0, radius=7, theta=90, rise=0, resolution=1),
    dict(id="sector_raked", kind="sector", x=3, y=4, z=1, phi=45, radius=12, theta=60, rise=4, resolution=1.3),
    dict(id="annular_new", kind="annular", x=0, y=0, z=0, phi=0, inner=5, outer=10, theta=90, rise=0, resolution=1),
    dict(id="annular_raked", kind="annular", x=0, y=0, z=0, phi=270, inner=3.2, outer=9, theta=120, rise=2,
         resolution=1),
]

# Areas that hold no listener: a sector closed to 0 degrees. Groups count them for nothing.
EMPTY_CASES = [
    dict(id="sector_closed", kind="sector", x=0, y=0, z=0, phi=0, radius=7, theta=0, rise=0, resolution=1),
]

GROUPS = [
    [("rect_new", 1.0), ("sector_new", 3.0)],
    [("trap_raked", 0.5), ("annular_raked", 2.0), ("rtrap_new", 1.5)],
    [("rect_new", 1.0), ("sector_closed", 1.0)],
    [("sector_closed", 2.0), ("trap_raked", 0.5), ("annular_raked", 1.0)],
]


CURRENT = None


def main():
    global CURRENT
    out = {"cases": [], "empty_cases": [], "groups": []}
    for c in CASES:
        CURRENT = c["id"]
        outline, points, z, flat, raked = (quad_case if c["kind"] in ("rectangle", "trapezium", "righttrapezium")
                                           else fan_case)(c)
        for q in points:
            if not inside_polygon(q, outline):
                raise SystemExit("sample outside its outline in %s" % c["id"])
        entry = dict(c)
        entry.update(flat_area=float(flat), raked_area=float(raked), count=len(points),
                     samples=[[float(q[0]), float(q[1]), float(z(q))] for q in points])
        out["cases"].append(entry)
    counts = {c["id"]: len(e["samples"]) for c, e in zip(CASES, out["cases"])}
    for c in EMPTY_CASES:
        entry = dict(c)
        entry.update(count=0, samples=[])
        out["empty_cases"].append(entry)
        counts[c["id"]] = 0
    for members in GROUPS:
        # The weights are normalised over the members that give samples: the group's samples weigh 1.
        weights = np.array([w if counts[i] > 0 else 0.0 for i, w in members])
        shares = weights / weights.sum()
        out["groups"].append(dict(members=[dict(id=i, weight=w, share=float(s), count=counts[i])
                                           for (i, w), s in zip(members, shares)]))
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "areas.json")
    with open(path, "w") as f:
        json.dump(out, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
