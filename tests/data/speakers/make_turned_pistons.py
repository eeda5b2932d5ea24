#!/usr/bin/python3
"""Where two repeated, turned pistons see a set of listening points, worked out apart from the program.

An element with "position" o, "direction" [h, v, r] degrees and "repeat" {count: 2, shift: s} yields
copies at o + k s (k = 0, 1), each facing along (cos v cos h, -cos v sin h, sin v); the roll r turns a
piston about that axis and leaves its field alone. For each point p and copy k this writes the distance
|p - o_k| and the distance along the axis (p - o_k) . axis, from which a piston's field follows:
point_index,px,py,pz,copy,r_m,axial_m
"""
import numpy as np

POSITION = np.array([0.2, 0.1, -0.3])
DIRECTION_DEG = (30.0, -10.0, 15.0)
SHIFT = np.array([0.0, 0.05, 0.4])
COUNT = 2
POINTS = [
    (4.0, 0.0, 0.0),
    (3.0, 2.5, -1.0),
    (0.5, -2.0, 1.5),
    (-1.0, 0.3, 0.2),   # behind the pistons
    (0.2, 0.1, 2.0),    # far off axis, above
]


def main():
    h, v, _ = np.radians(DIRECTION_DEG)
    axis = np.array([np.cos(v) * np.cos(h), -np.cos(v) * np.sin(h), np.sin(v)])
    with open("turned_pistons.csv", "w") as out:
        out.write("point_index,px,py,pz,copy,r_m,axial_m\n")
        for i, p in enumerate(POINTS):
            p = np.array(p)
            for k in range(COUNT):
                d = p - (POSITION + k * SHIFT)
                out.write("%d,%.17g,%.17g,%.17g,%d,%.17g,%.17g\n"
                          % (i, p[0], p[1], p[2], k, np.linalg.norm(d), d @ axis))


if __name__ == "__main__":
    main()
