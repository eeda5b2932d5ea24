#!/usr/bin/python3
"""Centres of gravity, automatic pinpoints and pin forces of hanging line arrays of the invented
rigging definition (tests/support/riggingdefinition.h), for the expectations of
tests/qel/scenario/loudspeakerrigging_test.cpp. Prints them; nothing is written.

Hanging arrays (direction 0), no rotation of the geometries: component i turns by the accumulated
tilt t_i = -(sum of mount angles 0..i) about y and hangs at the chain point, which moves by each
component's next pivot turned by its tilt. Component points map to the system as R_y(t)^T-style
(cos t x - sin t z, y, sin t x + cos t z) + origin, as Zan::AffineTransformation::inverseTransformPoint.
"""
import math

GEOMETRY = {
    'frame': dict(weight=10, pivot=(0, 0, -0.1), centre=(0, 0, -0.05)),
    'cabA': dict(weight=20, pivot=(0, 0, -0.4), centre=(-0.1, 0, -0.2)),
    'cabB': dict(weight=30, pivot=(0, 0, -0.5), centre=(0.1, 0, -0.25)),
}
PINPOINTS_X = (-0.2, 0.0, 0.2)
REAR_ANCHOR = (-0.3, 0.0, 0.0)  # of the cabA to cabA connection, load limit 100


def placements(types, angles):
    chain, tilt, out = [0.0, 0.0, 0.0], 0.0, []
    for i, (kind, angle) in enumerate(zip(types, angles)):
        tilt -= math.radians(angle)
        out.append((tilt, tuple(chain)))
        if i < len(types) - 1:
            px, py, pz = GEOMETRY[kind]['pivot']
            c, s = math.cos(tilt), math.sin(tilt)
            chain = [chain[0] + c * px - s * pz, chain[1] + py, chain[2] + c * pz + s * px]
    return out


def to_system(placement, p):
    tilt, origin = placement
    c, s = math.cos(tilt), math.sin(tilt)
    return (c * p[0] - s * p[2] + origin[0], p[1] + origin[1], s * p[0] + c * p[2] + origin[2])


def centre_of_gravity(types, angles, k=0):
    where = placements(types, angles)
    total, moment = 0.0, [0.0, 0.0, 0.0]
    for i in range(k, len(types)):
        g = GEOMETRY[types[i]]
        point = to_system(where[i], g['centre'])
        total += g['weight']
        moment = [m + g['weight'] * x for m, x in zip(moment, point)]
    return total, [m / total for m in moment]


def pinpoint(types, angles):
    where = placements(types, angles)
    _, g = centre_of_gravity(types, angles)
    distances = [abs(to_system(where[0], (x, 0, 0))[0] - g[0]) for x in PINPOINTS_X]
    best = min(range(len(distances)), key=lambda i: distances[i])
    return g, best, distances[best]


def pin_forces(types, angles, i):
    where = placements(types, angles)
    weight, g = centre_of_gravity(types, angles, i + 1)
    front = where[i + 1][1]
    rear = to_system(where[i + 1], REAR_ANCHOR)
    theta = [math.atan((p[0] - g[0]) / (p[2] - g[2])) for p in (front, rear)]
    d = math.sin(theta[1] - theta[0])
    return abs(weight * math.sin(theta[1]) / d), abs(weight * math.sin(theta[0]) / d)


def delta(types, angles):
    g, index, _ = pinpoint(types, angles)
    p = to_system(placements(types, angles)[0], (PINPOINTS_X[index], 0, 0))
    # QLineF(G.z, G.x, P.z, P.x).angle(): counter-clockwise with the second axis pointing down.
    angle = math.degrees(math.atan2(-(p[0] - g[0]), p[2] - g[2])) % 360.0
    return angle - 360.0 if angle > 180.0 else angle


CASES = [
    (['frame', 'cabA', 'cabA', 'cabA'], [0, 0, 0, 0]),
    (['frame', 'cabA', 'cabA', 'cabA'], [0, 0, 0, 4]),
    (['frame', 'cabA', 'cabA', 'cabA'], [0, 0, 4, 4]),
    (['frame', 'cabA', 'cabB', 'cabB', 'cabB'], [0, 0, 1, 0, 0]),
    (['frame', 'cabA', 'cabA', 'cabA', 'cabA'], [0, 0, 0, 0, 0]),
    (['frame'] + ['cabA'] * 7, [0] + [4] * 7),
    (['frame'] + ['cabA'] * 7, [0] * 8),
]

if __name__ == '__main__':
    for types, angles in CASES:
        g, index, distance = pinpoint(types, angles)
        print(types, angles)
        print('  centre of gravity', [round(x, 6) for x in g], 'pinpoint', index, 'distance', round(distance, 6),
              'delta', round(delta(types, angles), 4))
        for i in range(1, len(types) - 1):
            if types[i] == types[i + 1] == 'cabA':
                print('  connection', i, 'forces', [round(f, 2) for f in pin_forces(types, angles, i)])
