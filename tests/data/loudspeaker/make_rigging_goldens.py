#!/usr/bin/python3
"""Reference values for component transforms, rigging statics, pin forces and stereo pairs.

Run with Debian's python3 and numpy from this folder; writes rigging_goldens.json beside it.
Rotations are built as products of elementary matrices, not from the written-out rows the C++
code uses, so both the row formulas and the chain arithmetic are checked.
"""
import json
import math

import numpy as np

f32 = np.float32
RAD = 0.017453292519943295


def rx(c):
    return np.array([[1, 0, 0], [0, math.cos(c), -math.sin(c)], [0, math.sin(c), math.cos(c)]])


def ry(a):
    return np.array([[math.cos(a), 0, math.sin(a)], [0, 1, 0], [-math.sin(a), 0, math.cos(a)]])


def rz(b):
    return np.array([[math.cos(b), -math.sin(b), 0], [math.sin(b), math.cos(b), 0], [0, 0, 1]])


def matrix(a, b, c):
    return rx(c) @ ry(a) @ rz(b)


def forward(t, p):
    """Zan transformPoint: M (p - origin), z negated when mirrored."""
    r = matrix(*t["angles"]) @ (np.array(p) - np.array(t["origin"]))
    if t["mirror"]:
        r[2] = -r[2]
    return r


def inverse(t, p):
    """Component to system: R^T (mirrored p) + origin."""
    q = np.array(p, dtype=float)
    if t["mirror"]:
        q[2] = -q[2]
    return matrix(*t["angles"]).T @ q + np.array(t["origin"])


def matrix_cases():
    cases = []
    for angles, mirror in [((0.3, -1.1, 0.7), False), ((-0.05, 2.5, 3.3), True), ((0.0, 0.0, math.pi), False)]:
        t = {"angles": list(angles), "origin": [0.4, -1.5, 2.25], "mirror": mirror}
        p = [1.25, -0.5, 3.0]
        cases.append({
            "angles": list(angles), "origin": t["origin"], "mirror": mirror, "point": p,
            "rows": matrix(*angles).tolist(),
            "transformed": forward(t, p).tolist(),
            "inverse": inverse(t, p).tolist(),
        })
    return cases


def line_array(components, stacked):
    px = py = pz = 0.0
    tilt = 0.0
    out = []
    for i, g in enumerate(components):
        tilt -= g["mount"] * RAD
        gx, gy, gz = g["ground"]
        if stacked:
            ox = px - (math.cos(tilt) * gx + math.sin(tilt) * gz)
            oy = py - gy
            oz = -pz - (math.cos(tilt) * gz - math.sin(tilt) * gx)
        else:
            ox, oy, oz = px, py, pz
        ox, oy, oz = ox + g["move"][0], oy + g["move"][1], oz + g["move"][2]
        phi, theta, psi = g["rotate"]
        a = theta * RAD + (-tilt if stacked else tilt)
        b = phi * RAD
        c = psi * RAD + (math.pi if stacked and g["turned"] else 0.0)
        out.append({"angles": [a, b, c], "origin": [ox, oy, oz], "mirror": False})
        if i < len(components) - 1:
            qx, qy, qz = g["pivot"]
            px += math.cos(tilt) * qx - math.sin(tilt) * qz
            py += qy
            pz += math.cos(tilt) * qz + math.sin(tilt) * qx
    return out


def cluster(elements, mount):
    m = mount * RAD
    out = []
    for e in elements:
        g = e["geometry"]
        d = np.array(e["position"]) - np.array(g["ground"])
        origin = [math.cos(m) * d[0] + math.sin(m) * d[2], d[1], math.cos(m) * d[2] - math.sin(m) * d[0]]
        a = (g["rotate"][1] + e["direction"][1]) * RAD + (m if g["turned"] else -m)
        b = (g["rotate"][0] + e["direction"][0]) * RAD
        c = (g["rotate"][2] + e["direction"][2]) * RAD + (math.pi if g["turned"] else 0.0)
        out.append({"angles": [a, b, c], "origin": origin, "mirror": False})
    return out


def vec32(p):
    return np.array(p, dtype=f32)


def centre_of_gravity(components, trafos, k):
    if k >= len(components):
        return [0.0, 0.0, 0.0]
    moment = np.zeros(3, dtype=f32)
    total = 0.0
    for g, t in zip(components[k:], trafos[k:]):
        moment = moment + f32(g["weight"]) * vec32(inverse(t, g["gravity"]))
        total += g["weight"]
    return (moment / f32(total)).tolist()


def distance_to_vertical(p, g):
    up = np.array([0, 0, 1], dtype=f32)
    foot = g + np.dot(p - g, up) * up
    return f32(np.linalg.norm((p - foot).astype(f32)))


def qline_angle(x1, y1, x2, y2):
    theta = math.degrees(math.atan2(-(y2 - y1), x2 - x1))
    return theta + 360.0 if theta < 0 else theta


def delta(g, p):
    angle = qline_angle(float(g[2]), float(g[0]), float(p[2]), float(p[0]))
    return angle - 360.0 if angle > 180.0 else angle


CABINET = {"weight": 60.0, "gravity": [0.21, 0.0, -0.17], "ground": [0.05, 0.0, -0.38],
           "move": [0.0, 0.0, 0.0], "rotate": [0.0, 0.0, 0.0], "pivot": [0.0, 0.0, -0.36]}
FRAME = {"weight": 25.0, "gravity": [0.3, 0.0, 0.02], "ground": [0.0, 0.0, 0.0],
         "move": [0.02, 0.0, 0.05], "rotate": [0.0, 1.5, 0.0], "pivot": [0.04, 0.0, -0.08]}
PINPOINTS = [[-0.2, 0.0, 0.1], [0.1, 0.0, 0.1], [0.4, 0.0, 0.1], [0.7, 0.0, 0.1]]


def array_case(name, stacked):
    comps = [dict(FRAME, mount=5.0, turned=False),
             dict(CABINET, mount=3.0, turned=False),
             dict(CABINET, mount=2.0, turned=True, rotate=[4.0, -2.0, 1.0], move=[0.01, 0.02, 0.0],
                  weight=45.0)]
    trafos = line_array(comps, stacked)
    g = vec32(centre_of_gravity(comps, trafos, 0))
    pins = [vec32(inverse(trafos[0], p)) for p in PINPOINTS]
    dists = [distance_to_vertical(p, g) for p in pins]
    best = int(np.argmin(dists))
    d = delta(g, pins[best])
    return {
        "name": name, "stacked": stacked, "components": comps, "pinpoints": PINPOINTS,
        "trafos": trafos,
        "weightFrom": [sum(c["weight"] for c in comps[k:]) for k in range(len(comps) + 1)],
        "gravityFrom": [centre_of_gravity(comps, trafos, k) for k in range(len(comps) + 1)],
        "pinpointIndex": best, "pinpointDistance": float(dists[best]),
        "pinpointCoordinate": pins[best].tolist(),
        "delta": d, "baseMountAngle": comps[0]["mount"] + d,
    }


def cluster_case():
    geom = dict(CABINET, turned=False, rotate=[2.0, 3.0, 0.0])
    turned = dict(CABINET, turned=True, ground=[0.0, 0.1, -0.2])
    elements = [{"geometry": geom, "position": [0.0, 0.0, 0.0], "direction": [0.0, 0.0, 0.0]},
                {"geometry": geom, "position": [0.1, 0.0, -0.4], "direction": [10.0, -6.0, 0.0]},
                {"geometry": turned, "position": [0.0, 0.5, 0.3], "direction": [-20.0, 4.0, 90.0]}]
    return {"mount": 7.0, "elements": elements, "trafos": cluster(elements, 7.0)}


def pin_force(w, g, p1, p2):
    g, p1, p2 = vec32(g), vec32(p1), vec32(p2)
    with np.errstate(all="ignore"):
        t1 = float(np.arctan((p1[0] - g[0]) / (p1[2] - g[2])))
        t2 = float(np.arctan((p2[0] - g[0]) / (p2[2] - g[2])))
        s = math.sin(t2 - t1)
        if s == 0.0:
            return None
        return [abs(w * math.sin(t2) / s), abs(w * math.sin(t1) / s)]


def pin_cases():
    cases = [
        ("front pin behind the centre", 120.0, [0.3, 0.0, -0.6], [0.0, 0.0, 0.0], [0.6, 0.0, 0.05]),
        ("heavy load, short lever", 900.0, [0.25, 0.0, -1.2], [0.05, 0.0, 0.0], [0.45, 0.0, -0.02]),
        ("centre below the front pin", 80.0, [0.0, 0.0, -0.5], [0.0, 0.0, 0.0], [0.4, 0.0, 0.0]),
        ("collinear pins", 80.0, [0.0, 0.0, -1.0], [0.0, 0.0, 0.0], [0.0, 0.0, 0.3]),
        ("pins on a line through the centre", 50.0, [0.0, 0.0, 0.0], [0.2, 0.0, 0.2], [0.4, 0.0, 0.4]),
    ]
    return [{"what": w, "weight": wt, "gravity": g, "front": p1, "rear": p2, "forces": pin_force(wt, g, p1, p2)}
            for w, wt, g, p1, p2 in cases]


def wrap180(a):
    return a + 360 if a < -180 else a - 360 if a > 180 else a


def wrap360(a):
    return a + 360 if a < 0 else a - 360 if a > 360 else a


def stereo(pa, aa, pb, ab):
    pa, pb = vec32(pa), vec32(pb)
    centre = (pa + pb) * f32(0.5)
    d = pb - pa
    g = (aa + ab) * 0.5
    if abs(ab - aa) > 180:
        g -= 180
    g = wrap360(g)
    length = f32(np.sqrt(d[0] * d[0] + d[1] * d[1]))
    if length != 0:
        m = float(np.arctan2(-d[1], d[0]) / f32(RAD))
        swapped = wrap180(g - m) < 0
        phi = wrap360(m - 90 if swapped else m + 90)
    else:
        swapped, phi = False, g
    ra = wrap180(phi - (ab if swapped else aa))
    rb = wrap180(phi - (aa if swapped else ab))
    t = (ra - rb) * 0.5
    alpha = t if abs(t) < 90 and abs(ra + rb) < 0.05 else None
    return {"centre": centre.tolist(), "d": float(length), "swapped": bool(swapped), "phi": phi, "alpha": alpha}


def stereo_cases():
    cases = [
        ([0, 0], 80, [2, 0], 100),
        ([2, 0], 80, [0, 0], 100),
        ([0, 0], 80, [2, 0], 95),
        ([1, 1], 30, [1, 1], 50),
        ([-3, 4], 350, [5, -2], 20),
        ([0.5, -1.5], 200, [0.5, 2.5], 160),
    ]
    return [dict(posA=a, aimA=aa, posB=b, aimB=ab, **stereo(a, aa, b, ab)) for a, aa, b, ab in cases]


def main():
    goldens = {
        "matrix": matrix_cases(),
        "arrays": [array_case("hanging", False), array_case("stacked", True)],
        "cluster": cluster_case(),
        "pinForces": pin_cases(),
        "stereo": stereo_cases(),
    }
    with open("rigging_goldens.json", "w") as f:
        json.dump(goldens, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
