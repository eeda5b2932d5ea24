#!/usr/bin/python3
"""Writes working_v5.db, a working project of file version 5 as older programs left it: its list tables
have INTEGER PRIMARY KEY ids without AUTOINCREMENT, so SQLite may give a deleted id to the next row.
Each list holds the ids 1, 2 and 5. Run with Debian's /usr/bin/python3 from this folder."""

import os
import sqlite3

NAME = "working_v5.db"

if os.path.exists(NAME):
    os.remove(NAME)
db = sqlite3.connect(NAME)
db.executescript("""
CREATE TABLE project_settings (id INTEGER PRIMARY KEY, file_version INTEGER, device_type_id INTEGER);
INSERT INTO project_settings VALUES (1, 5, 176);
CREATE TABLE presets (id INTEGER PRIMARY KEY, name TEXT, xml TEXT, pos INTEGER);
CREATE TABLE binary_presets (id INTEGER PRIMARY KEY, name TEXT, data BLOB, pos INTEGER);
CREATE TABLE measurements (id INTEGER PRIMARY KEY, name TEXT, spk BLOB, offset_ms REAL);
CREATE TABLE extra_measurements (id INTEGER PRIMARY KEY, name TEXT, spk BLOB);
""")
for i, pos in ((1, 0), (2, 1), (5, 2)):
    db.execute("INSERT INTO presets VALUES (?, ?, '', ?)", (i, "preset %d" % i, pos))
    db.execute("INSERT INTO binary_presets VALUES (?, ?, X'00ff', ?)", (i, "image %d" % i, pos))
    db.execute("INSERT INTO measurements VALUES (?, ?, X'01', 0.5)", (i, "measurement %d" % i))
    db.execute("INSERT INTO extra_measurements VALUES (?, ?, X'02')", (i, "extra %d" % i))
db.commit()
db.close()
