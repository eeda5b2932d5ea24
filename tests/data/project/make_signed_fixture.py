#!/usr/bin/python3
"""Writes signed.ddd, a small definition file, and signed.ddd.hmac, the hex HMAC-SHA-256 its
signature must have, computed here independently of the program. Run with Debian's /usr/bin/python3
from this folder."""

import hashlib
import hmac
import os
import sqlite3
import struct

KEY = b"Zelvo Corvana definition file integrity 1"  # the built-in default key

SETTINGS = dict(vendor_id=10, device_type_id=176, model_id=0x1234, model_name="Bühne 12",
                revision=3, is_standalone=0, required_hw_features=-0x7FFFFFFFFFFFFF00,  # 0x8000000000000100
                device_configuration='{"bridging_mode":1}')
# (id, name, xml, pos): ordered by (pos, id) the ids run 2, 3, 1.
PRESETS = [(1, "Third", "<c>3</c>", 2), (2, "First ü", "<c>1</c>", 1), (3, "Second", "", 1)]
BINARY_PRESETS = [(1, "Image", b"\x00\x01\xff\x00", 0), (2, "Empty", b"", 5)]


def field(value):
    if isinstance(value, int):
        value = struct.pack("<q", value)
    elif isinstance(value, str):
        value = value.encode("utf-8")
    return struct.pack("<I", len(value)) + value


def signed_bytes():
    data = b"CVDDD1"
    for column in ("vendor_id", "device_type_id", "model_id", "model_name", "revision", "is_standalone",
                   "required_hw_features", "device_configuration"):
        data += field(SETTINGS[column])
    for rows in (PRESETS, BINARY_PRESETS):
        data += field(len(rows))
        for _id, name, content, pos in sorted(rows, key=lambda r: (r[3], r[0])):
            data += field(pos) + field(name) + field(content)
    return data


def main():
    if os.path.exists("signed.ddd"):
        os.remove("signed.ddd")
    db = sqlite3.connect("signed.ddd")
    with open("schema_v8.sql") as schema:
        db.executescript(schema.read())
    columns = ", ".join(SETTINGS)
    db.execute(f"INSERT INTO project_settings (id, file_version, {columns}) VALUES (1, 8, {', '.join('?' * len(SETTINGS))})",
               list(SETTINGS.values()))
    db.executemany("INSERT INTO presets (id, name, xml, pos) VALUES (?, ?, ?, ?)", PRESETS)
    db.executemany("INSERT INTO binary_presets (id, name, data, pos) VALUES (?, ?, ?, ?)", BINARY_PRESETS)
    db.commit()
    db.close()
    with open("signed.ddd.hmac", "w") as out:
        out.write(hmac.new(KEY, signed_bytes(), hashlib.sha256).hexdigest() + "\n")


if __name__ == "__main__":
    main()
