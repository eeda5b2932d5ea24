#!/usr/bin/python3
"""Writes damaged scenario files: one-byte changes that SQLite's checks find but that a plain read of
the tables passes over, so that a reader copying the tables would carry the damage into its database.

- rect60.cvp: v17.cvp's rows plus 60 rectangles, in 4096-byte pages as the program writes its files
  (VACUUM INTO a database of the default page size); sound.
- rect60-8168.cvp: the same with byte 8168 (a record header on page 2) set to 0x9c.
- ../fuzz/scenariofile/v17-1016.cvp, v17-995.cvp: v17.cvp with byte 1016 set to 0xc4, byte 995 to 0xab.
- ../project/signed-16328.ddd: the designer project signed.ddd with byte 16328 (a cell of the presets'
  page) set to 0x9c.

Run from anywhere: /usr/bin/python3 tests/data/scenario/make_damaged_scenarios.py
"""

import os
import sqlite3

HERE = os.path.dirname(os.path.abspath(__file__))
FUZZ = os.path.join(HERE, "..", "fuzz", "scenariofile")


def integrity(path):
    try:
        con = sqlite3.connect(path)
        rows = con.execute("PRAGMA integrity_check").fetchall()
        con.close()
        return rows[0][0]
    except sqlite3.DatabaseError as error:
        return str(error)


def changed(source, target, offset, value):
    data = bytearray(open(source, "rb").read())
    data[offset] = value
    with open(target, "wb") as out:
        out.write(data)
    assert integrity(target) != "ok", target


def rectangles(target):
    if os.path.exists(target):
        os.remove(target)
    work = sqlite3.connect(":memory:")
    # The tables in the order the program makes them (the file's own order), so that the pages fall as
    # in a file the program saved: page 2 holds preset_device_spec.
    work.execute("ATTACH DATABASE ? AS source", (os.path.join(HERE, "v17.cvp"),))
    tables = work.execute("SELECT name, sql FROM source.sqlite_master WHERE type = 'table' ORDER BY rowid").fetchall()
    for name, sql in tables:
        work.execute(sql)
        work.execute("INSERT INTO main.%s SELECT * FROM source.%s" % (name, name))
    work.commit()
    work.execute("DETACH DATABASE source")
    for n in range(60):
        area = 100 + n
        x, y = float(n % 10) * 6.0, float(n // 10) * 6.0
        work.execute("INSERT INTO listener_object (id, name, object_type, dir_phi, pos_x, pos_y, pos_z, colour, "
                     "is_computed) VALUES (?, ?, 1, 0.0, ?, ?, 1.2, '#3080c0', 1)",
                     (area, "Rectangle %d" % (n + 1), x, y))
        for vertex, (dx, dy) in enumerate([(0.0, 0.0), (5.0, 0.0), (5.0, 4.0)]):
            work.execute("INSERT INTO listener_object_geometry VALUES (?, ?, ?, ?, 1.2)", (area, vertex, x + dx, y + dy))
    work.commit()
    work.execute("VACUUM INTO ?", (target,))
    work.close()
    assert integrity(target) == "ok", target


def main():
    rect = os.path.join(HERE, "rect60.cvp")
    rectangles(rect)
    changed(rect, os.path.join(HERE, "rect60-8168.cvp"), 8168, 0x9C)
    v17 = os.path.join(HERE, "v17.cvp")
    os.makedirs(FUZZ, exist_ok=True)
    changed(v17, os.path.join(FUZZ, "v17-1016.cvp"), 1016, 0xC4)
    changed(v17, os.path.join(FUZZ, "v17-995.cvp"), 995, 0xAB)
    project = os.path.join(HERE, "..", "project")
    changed(os.path.join(project, "signed.ddd"), os.path.join(project, "signed-16328.ddd"), 16328, 0x9C)


if __name__ == "__main__":
    main()
