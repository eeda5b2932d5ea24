#!/usr/bin/python3
"""The HMAC-SHA-256 signature a definition file (.ddd, an SQLite database) must carry, computed from its
tables apart from the program (the layouts are written out in qel/project/projectschema.h).

Usage: ddd_signature.py FILE [KEY]. Prints the hex signature computed and the one stored in
project_settings.ddd_signature; exits 0 when they are equal, 1 when not. Run with Debian's /usr/bin/python3."""

import hashlib
import hmac
import sqlite3
import struct
import sys

DEFAULT_KEY = b"Zelvo Corvana definition file integrity 1"  # the built-in default key
SETTINGS = ("vendor_id", "device_type_id", "model_id", "model_name", "revision", "is_standalone",
            "required_hw_features", "device_configuration")
MEASUREMENT = ("id", "name", "spk", "offset_ms", "measurement_voltage")
DEMO_DEVICE = ("id", "name", "has_analog2", "has_aes", "has_dante")


def field(value):
    if isinstance(value, float):
        value = struct.pack("<d", value)
    elif isinstance(value, int):
        value = struct.pack("<q", value)
    elif isinstance(value, str):
        value = value.encode("utf-8")
    elif value is None:
        value = b""
    return struct.pack("<I", len(value)) + bytes(value)


def signed_bytes(db):
    row = db.execute(f"SELECT {', '.join(SETTINGS)}, file_version FROM project_settings ORDER BY rowid LIMIT 1").fetchone()
    settings, version = row[:-1], row[-1]
    data = b"CVDDD2" + field(version) if version >= 9 else b"CVDDD1"
    for name, value in zip(SETTINGS, settings):
        data += field(value if name in ("model_name", "device_configuration") else int(value or 0))
    for table, content in (("presets", "xml"), ("binary_presets", "data")):
        rows = db.execute(f"SELECT pos, name, {content} FROM {table} ORDER BY pos, id").fetchall()
        data += field(len(rows))
        for pos, name, value in rows:
            data += field(int(pos)) + field(name or "") + field(value if value is not None else ("" if content == "xml" else b""))
    if version >= 9:
        for table, columns in (("measurements", MEASUREMENT), ("extra_measurements", MEASUREMENT),
                               ("demo_device", DEMO_DEVICE)):
            rows = db.execute(f"SELECT {', '.join(columns)} FROM {table} ORDER BY id").fetchall()
            data += field(len(rows))
            for row in rows:
                for column, value in zip(columns, row):
                    if column in ("offset_ms", "measurement_voltage"):
                        value = float(value)
                    data += field(value)
    return data


def signature(path, key=DEFAULT_KEY):
    db = sqlite3.connect(path)
    try:
        return hmac.new(key, signed_bytes(db), hashlib.sha256).hexdigest()
    finally:
        db.close()


def stored_signature(path):
    db = sqlite3.connect(path)
    try:
        value = db.execute("SELECT ddd_signature FROM project_settings ORDER BY rowid LIMIT 1").fetchone()[0]
        return bytes(value).hex() if value is not None else ""
    finally:
        db.close()


def main():
    path = sys.argv[1]
    key = sys.argv[2].encode("utf-8") if len(sys.argv) > 2 else DEFAULT_KEY
    computed, stored = signature(path, key), stored_signature(path)
    print(computed)
    print(stored)
    return 0 if computed == stored else 1


if __name__ == "__main__":
    sys.exit(main())
