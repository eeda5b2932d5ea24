#!/usr/bin/python3
"""Reference fingerprints of two beam-steering scenarios.

Run with Debian's python3 from this folder; writes scenario_hash_goldens.json beside it. The bytes
are those of Qt 5.12's default QDataStream, written by hand with struct: big-endian, every float
widened to a 64-bit double, int as 32 bits, QString as its UTF-16 byte length (0xffffffff for a null
string) and UTF-16BE, a char* as its length with the terminating zero and the bytes with that zero.
The fingerprint is the unpadded Base64 text of the MD5 digest of all bytes.
"""
import base64
import hashlib
import json
import struct

import numpy as np

SOUND, SILENCE, IGNORE = 0, 1, 2
RECORD_TAG = 10


def f32(x):
    return float(np.float32(x))


def qint(v):
    return struct.pack(">i", v)


def qdouble(v):
    return struct.pack(">d", v)


def qvector3d(v):
    return b"".join(qdouble(f32(c)) for c in v)


def qstring(s):
    if s is None:
        return struct.pack(">I", 0xFFFFFFFF)
    data = s.encode("utf-16-be")
    return struct.pack(">I", len(data)) + data


def cstring(s):
    data = s.encode("latin-1") + b"\0"
    return struct.pack(">I", len(data)) + data


def fingerprint(scenario):
    system = scenario["system"]
    out = qvector3d(system["pos"]) + qdouble(f32(system["dir_phi"]))
    for component in system["rigging"]:
        out += qint(RECORD_TAG) + qdouble(component["mount_angle"]) + qstring(component["type_id"])
    areas = {a["id"]: a for a in scenario["areas"] if a["is_area"]}
    for area_id in sorted(int(k) for k in scenario["roles"]):
        role = scenario["roles"][str(area_id)]
        if role == IGNORE:
            continue
        area = areas.get(area_id)
        if area is None:
            out += cstring("\nFAIL") + qint(area_id)
            continue
        out += qint(RECORD_TAG) + qint(role) + qint(area["object_type"]) + qvector3d(area["pos"])
        out += qint(len(area["vertices"]))
        for vertex in area["vertices"]:
            out += qvector3d(vertex)
    return base64.b64encode(hashlib.md5(out).digest()).rstrip(b"=").decode("ascii")


# Listener object types: 0 position, 1 rectangle, 5 annular sector. "writes" are the keys the test
# sets after adding the object; "vertices" the raw vertex rows they leave.
SCENARIOS = [
    {
        "name": "rigged array over a rectangle, a sector, a position and a vanished id",
        "system": {
            "pos": [1.5, -2.25, 7.1],
            "dir_phi": 33.3,
            "rigging": [
                {"type_id": "acme.frame", "mount_angle": 0.0},
                {"type_id": "acme.box", "mount_angle": 2.5},
                {"type_id": "acme.box", "mount_angle": -1.25},
            ],
        },
        "areas": [
            {"id": 1, "object_type": 1, "is_area": True,
             "writes": {"pos_x": 2.0, "pos_y": 3.0, "rect.pos_x": 12.5, "rect.pos_z": 0.75},
             "pos": [2.0, 3.0, 1.6], "vertices": [[12.5, 10.0, 0.75]]},
            {"id": 2, "object_type": 5, "is_area": True,
             "writes": {"pos_z": 2.2, "geom.pos_x": 4.0, "geom2.pos_x": 12.5},
             "pos": [0.0, 0.0, 2.2], "vertices": [[4.0, 90.0, 0.0], [12.5, 0.0, 0.0]]},
            {"id": 3, "object_type": 0, "is_area": False, "writes": {}, "pos": [0.0, 0.0, 1.6], "vertices": []},
        ],
        "roles": {"1": SOUND, "2": SILENCE, "3": SOUND, "7": SILENCE},
    },
    {
        "name": "single box, one ignored area, a rigging element without id",
        "system": {
            "pos": [-4.0, 0.1, 0.3],
            "dir_phi": 270.0,
            "rigging": [
                {"type_id": "acme.sub", "mount_angle": 0.0},
                {"type_id": None, "mount_angle": 7.0},
            ],
        },
        "areas": [
            {"id": 1, "object_type": 1, "is_area": True, "writes": {"dir_phi": 15.0},
             "pos": [0.0, 0.0, 1.6], "vertices": [[10.0, 10.0, 0.0]]},
            {"id": 2, "object_type": 1, "is_area": True, "writes": {"pos_x": -3.3, "rect.pos_y": 4.4},
             "pos": [-3.3, 0.0, 1.6], "vertices": [[10.0, 4.4, 0.0]]},
        ],
        "roles": {"1": IGNORE, "2": SOUND},
    },
]

for scenario in SCENARIOS:
    scenario["hash"] = fingerprint(scenario)
    assert len(scenario["hash"]) == 22

with open("scenario_hash_goldens.json", "w") as f:
    json.dump(SCENARIOS, f, indent=1)
    f.write("\n")
