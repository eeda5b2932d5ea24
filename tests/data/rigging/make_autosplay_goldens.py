#!/usr/bin/python3
"""Reference splays of line arrays of the invented rigging definition (tests/support/riggingdefinition.h)
onto rectangular listener areas, for tests/app/system/rigging/autosplayalgorithm_test.cpp. Writes
autosplay_goldens.json beside this script.

The aim plane: a point is (d, h), d its plan distance from the system, h its height above it. The
depression angle of q seen from p is atan2(-(q.h - p.h), q.d - p.d) in degrees, in (-180, 180].
An area gives the first two edges of its closed outline that the 5000 m aim line crosses; with one
crossing the other point is straight below (or above) the system on the area's surface; an area the
line misses gives nothing. The stretch from the point seen highest to the one seen lowest is cut into
as many equal parts as there are full-range components (reversed for a stacked array), and each
component aims from its own point at the middle of its part. A joint takes the allowed splay nearest
to what it is asked (the lower one on a tie); the top component takes its tilt exactly. Hanging
arrays: the joints down to the first full-range component share its tilt. Stacked arrays: the
aiming angle is negated and component points are mirrored (their relative positions negated).
"""
import json
import os

import numpy as np

AIM_M = 5000.0
# Splays each joint allows, by (upper, lower) type.
JOINTS = {('frame', 'cabA'): [0.0], ('cabA', 'cabA'): [0.0, 2.0, 4.0], ('ground', 'cabA'): [0.0]}
FULLRANGE = {'frame': False, 'ground': False, 'cabA': True}
# The systems' default relative component positions (z; x and y are 0), as the scenario lays them.
REL_Z = {
    'frame': [-0.05, -0.6, -1.0, -1.4, -1.8],
    'ground': [0.25, -0.2, -0.6, -1.0],
}


def depression_deg(p, q):
    deg = np.degrees(np.arctan2(-(q[1] - p[1]), q[0] - p[0]))
    return deg + 360.0 if deg <= -180.0 else deg


def closest_allowed(allowed, wanted):
    allowed = np.asarray(allowed, dtype=float)
    distance = np.abs(allowed - wanted)
    return float(np.min(allowed[distance == distance.min()]))


def segment_crossing(a, b, p, q):
    """The crossing of segments ab and pq, or None (parallel or outside either)."""
    r, s = b - a, q - p
    denom = r[0] * s[1] - r[1] * s[0]
    if denom == 0:
        return None
    t = ((p - a)[0] * s[1] - (p - a)[1] * s[0]) / denom
    u = ((p - a)[0] * r[1] - (p - a)[1] * r[0]) / denom
    if 0 <= t <= 1 and 0 <= u <= 1:
        return a + t * r
    return None


def outline(area):
    x, y = area['pos']
    return np.array([(x, y - 5), (x, y + 5), (x + 10, y + 5), (x + 10, y - 5), (x, y - 5)], dtype=float)


def crossings(system, area):
    origin = np.array(system['pos'][:2], dtype=float)
    phi = np.radians(system['dir_phi'])
    end = origin + AIM_M * np.array([np.cos(phi), -np.sin(phi)])
    poly = outline(area)
    found = []
    for k in range(1, len(poly)):
        at = segment_crossing(poly[k - 1], poly[k], origin, end)
        if at is not None:
            found.append(at)
        if len(found) == 2:
            break
    if not found:
        return []
    if len(found) == 1:
        found.append(origin)
    return [(float(np.linalg.norm(q - origin)), area['z'] - system['pos'][2]) for q in found]


def splay(case):
    system = case['system']
    points = [p for area in case['areas'] for p in crossings(system, area)]
    result = {'points': points}
    types = case['types']
    angles = list(case['initial_angles'])
    if not points:
        result.update(sorted=[], targets=[], mount_angles=angles, manual_pinpoint=True)
        return result
    ordered = sorted(points, key=lambda p: depression_deg((0, 0), p))
    first, last = np.array(ordered[0]), np.array(ordered[-1])
    full = [FULLRANGE[t] for t in types]
    n = sum(full)
    targets = [(first + k / n * (last - first), first + (k + 1) / n * (last - first)) for k in range(n)]
    upwards = types[0] == 'ground'
    if upwards:
        targets.reverse()
    rel_z = REL_Z[types[0]]
    j, tilt = 0, 0.0
    for i, kind in enumerate(types):
        if j >= n:
            break
        z = -rel_z[i] if upwards else rel_z[i]
        c = np.array([0.0, z])
        middle = 0.5 * (targets[j][0] + targets[j][1])
        a = depression_deg(c, middle) * (-1.0 if upwards else 1.0)

        def put(wanted, index):
            angle = wanted if index == 0 else closest_allowed(JOINTS[(types[index - 1], types[index])], wanted)
            angles[index] = angle
            return angle

        if full[i] and j == 0 and not upwards:
            for m in range(i, -1, -1):
                tilt += put(a - tilt, m)
        elif full[i] or j > 0:
            tilt += put(a - tilt, i)
        elif upwards and i == 0:
            tilt = angles[0]
        if full[i]:
            j += 1
    result.update(sorted=[list(p) for p in ordered],
                  targets=[[list(t[0]), list(t[1])] for t in targets],
                  mount_angles=angles, manual_pinpoint=False)
    return result


def hanging(n):
    return ['frame'] + ['cabA'] * n


CASES = [
    dict(name='one flat area, hanging, four full-range',
         system=dict(pos=[0, 0, 10], dir_phi=0), types=hanging(4), initial_angles=[0] * 5,
         areas=[dict(pos=[10, 0], z=0)]),
    dict(name='a balcony above a stacked array, three full-range',
         system=dict(pos=[0, 0, 1], dir_phi=0), types=['ground'] + ['cabA'] * 3, initial_angles=[1.5, 0, 0, 0],
         areas=[dict(pos=[10, 0], z=6)]),
    dict(name='standing inside the area',
         system=dict(pos=[0, 0, 6], dir_phi=0), types=hanging(2), initial_angles=[0] * 3,
         areas=[dict(pos=[-5, 0], z=0)]),
    dict(name='two areas with a gap, turned and off the origin',
         system=dict(pos=[3, 2, 12], dir_phi=-90), types=hanging(4), initial_angles=[0] * 5,
         areas=[dict(pos=[-2, 12], z=0), dict(pos=[-4, 30], z=2)]),
    dict(name='a missed area besides a crossed one',
         system=dict(pos=[0, 0, 10], dir_phi=0), types=hanging(4), initial_angles=[0] * 5,
         areas=[dict(pos=[10, 40], z=0), dict(pos=[10, 0], z=0)]),
    dict(name='only missed areas',
         system=dict(pos=[0, 0, 10], dir_phi=0), types=hanging(4), initial_angles=[7, 0, 2, 4, 2],
         areas=[dict(pos=[10, 40], z=0)]),
]


def main():
    out = [dict(case, **splay(case)) for case in CASES]
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'autosplay_goldens.json')
    with open(path, 'w') as f:
        json.dump(out, f, indent=1)
        f.write('\n')


if __name__ == '__main__':
    main()
