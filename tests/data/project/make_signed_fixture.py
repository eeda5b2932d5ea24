#!/usr/bin/python3
"""Writes signed.ddd, a small definition file of version 8, and signed.ddd.hmac, the hex HMAC-SHA-256
its signature must have, computed here independently of the program; likewise signed_v9.ddd and
signed_v9.ddd.hmac, the same file at version 9 with measurements and a demo device, whose signature
covers those too (the layouts are written out in qel/project/projectschema.h). Run with Debian's
/usr/bin/python3 from this folder."""

import hashlib
import hmac
import os
import sqlite3

from ddd_signature import field

KEY = b"Zelvo Corvana definition file integrity 1"  # the built-in default key

SETTINGS = dict(vendor_id=10, device_type_id=176, model_id=0x1234, model_name="Bühne 12",
                revision=3, is_standalone=0, required_hw_features=-0x7FFFFFFFFFFFFF00,  # 0x8000000000000100
                device_configuration='{"bridging_mode":1}')
# (id, name, xml, pos): ordered by (pos, id) the ids run 2, 3, 1.
PRESETS = [(1, "Third", "<c>3</c>", 2), (2, "First ü", "<c>1</c>", 1), (3, "Second", "", 1)]
BINARY_PRESETS = [(1, "Image", b"\x00\x01\xff\x00", 0), (2, "Empty", b"", 5)]
# (id, name, spk, offset_ms, measurement_voltage); ids with a gap, as after a deletion.
MEASUREMENTS = [(1, "Top ü", b"\x01\x02\x03", 0.25, 2.83), (4, "Sub", b"", -1.5, 4.0)]
EXTRA_MEASUREMENTS = [(2, "Near field", b"\xff" * 5, 0.0, 2.0)]
DEMO_DEVICE = (1, "Demo 4", 1, 0, 1)  # id, name, has_analog2, has_aes, has_dante


def signed_bytes(version):
    data = b"CVDDD2" + field(version) if version >= 9 else b"CVDDD1"
    for column in ("vendor_id", "device_type_id", "model_id", "model_name", "revision", "is_standalone",
                   "required_hw_features", "device_configuration"):
        data += field(SETTINGS[column])
    for rows in (PRESETS, BINARY_PRESETS):
        data += field(len(rows))
        for _id, name, content, pos in sorted(rows, key=lambda r: (r[3], r[0])):
            data += field(pos) + field(name) + field(content)
    if version >= 9:
        for rows in (MEASUREMENTS, EXTRA_MEASUREMENTS, [DEMO_DEVICE]):
            data += field(len(rows))
            for row in sorted(rows):
                data += b"".join(field(value) for value in row)
    return data


def write(name, version):
    if os.path.exists(name):
        os.remove(name)
    db = sqlite3.connect(name)
    with open("schema_v8.sql") as schema:
        db.executescript(schema.read())
    columns = ", ".join(SETTINGS)
    db.execute(f"INSERT INTO project_settings (id, file_version, {columns}) VALUES (1, ?, {', '.join('?' * len(SETTINGS))})",
               [version] + list(SETTINGS.values()))
    db.executemany("INSERT INTO presets (id, name, xml, pos) VALUES (?, ?, ?, ?)", PRESETS)
    db.executemany("INSERT INTO binary_presets (id, name, data, pos) VALUES (?, ?, ?, ?)", BINARY_PRESETS)
    if version >= 9:
        for table, rows in (("measurements", MEASUREMENTS), ("extra_measurements", EXTRA_MEASUREMENTS)):
            db.executemany(f"INSERT INTO {table} (id, name, spk, offset_ms, measurement_voltage) VALUES (?, ?, ?, ?, ?)",
                           rows)
        db.execute("INSERT INTO demo_device (id, name, has_analog2, has_aes, has_dante) VALUES (?, ?, ?, ?, ?)",
                   DEMO_DEVICE)
    db.commit()
    db.close()
    with open(name + ".hmac", "w") as out:
        out.write(hmac.new(KEY, signed_bytes(version), hashlib.sha256).hexdigest() + "\n")


def main():
    write("signed.ddd", 8)
    write("signed_v9.ddd", 9)


if __name__ == "__main__":
    main()
