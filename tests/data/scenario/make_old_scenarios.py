#!/usr/bin/python3
"""Writes scenario files of older layout versions, a few rows in every table the version has.

Each file holds the tables and columns a file of its version has (the version column lists: base
columns, then the groups added from a version on; younger tables left out), so that the program's
migration and its project reader meet the layouts that stored files really have. The rows are
consistent: every reference points to a row that exists.

Run from anywhere: /usr/bin/python3 tests/data/scenario/make_old_scenarios.py
Writes v00.cvp ... v17.cvp next to this script, replacing older copies.
"""

import os
import sqlite3

VERSIONS = [0, 1, 2, 4, 5, 8, 9, 10, 12, 13, 16, 17]
VENDOR = 49

# (table, first version with the table, constraints, [(column, declaration, first version), ...])
TABLES = [
    ("preset_device_spec", 12, None, [
        ("id", "INTEGER PRIMARY KEY", 0), ("category", "INTEGER NOT NULL", 0),
        ("vendor_id", "INTEGER NOT NULL", 0), ("device_type_id", "INTEGER NOT NULL", 0),
        ("model_id", "INTEGER NOT NULL", 0), ("system_type", "TEXT", 0), ("cluster_setup", "TEXT", 0)]),
    ("preset_device_spec_component", 12, None, [
        ("id", "INTEGER PRIMARY KEY", 0),
        ("device_spec_id", "INTEGER NOT NULL REFERENCES preset_device_spec(id)", 0),
        ("component_type", "TEXT NOT NULL", 0), ("mount_angle", "REAL", 0)]),
    ("preset", 0, None, [
        ("id", "INTEGER PRIMARY KEY", 0), ("name", "TEXT NOT NULL", 0), ("xml", "TEXT NOT NULL", 0),
        ("device_spec_id", "INTEGER REFERENCES preset_device_spec(id)", 12)]),
    ("dsp", 0, None, [
        ("id", "INTEGER PRIMARY KEY", 0), ("device_type_id", "INTEGER NOT NULL", 0),
        ("active_preset_id", "INTEGER", 0), ("unique_id", "INTEGER UNIQUE", 0),
        ("model_id", "INTEGER NOT NULL DEFAULT 0xffff", 2), ("vendor_id", "INTEGER NOT NULL DEFAULT 0xff", 2),
        ("user_preset", "TEXT", 2), ("master_gain", "REAL NOT NULL DEFAULT 0", 4),
        ("user_input", "INTEGER NOT NULL DEFAULT 1", 4), ("filter_state", "INTEGER", 7),
        ("local_preset_id", "INTEGER REFERENCES preset(id)", 12)]),
    ("device", 0, None, [
        ("id", "INTEGER PRIMARY KEY", 0), ("category", "INTEGER NOT NULL", 0), ("name", "TEXT NOT NULL", 0),
        ("dsp_id", "INTEGER REFERENCES dsp(id)", 0)]),
    ("line_array_component", 0, None, [
        ("id", "INTEGER PRIMARY KEY", 0), ("device_id", "INTEGER NOT NULL REFERENCES device(id)", 0),
        ("component_type", "TEXT NOT NULL", 0), ("mount_angle", "REAL", 0), ("gain", "REAL", 0),
        ("filter_setting", "INTEGER", 0)]),
    ("listener_object", 0, None, [
        ("id", "INTEGER PRIMARY KEY", 0), ("name", "TEXT NOT NULL", 0), ("object_type", "INTEGER NOT NULL", 0),
        ("dir_phi", "REAL NOT NULL", 0), ("pos_x", "REAL NOT NULL", 0), ("pos_y", "REAL NOT NULL", 0),
        ("pos_z", "REAL NOT NULL", 0), ("colour", "TEXT NOT NULL", 0),
        ("is_computed", "INTEGER_NOT_NULL DEFAULT 1", 8)]),
    ("listener_object_geometry", 0, "PRIMARY KEY (listener_object_id, vertex_no)", [
        ("listener_object_id", "INTEGER NOT NULL REFERENCES listener_object(id)", 0),
        ("vertex_no", "INTEGER NOT NULL", 0), ("pos_x", "REAL NOT NULL", 0), ("pos_y", "REAL NOT NULL", 0),
        ("pos_z", "REAL NOT NULL", 0)]),
    ("listener_object_average", 16, "PRIMARY KEY (average_id, member_id)", [
        ("average_id", "INTEGER NOT NULL REFERENCES listener_object(id)", 0),
        ("member_id", "INTEGER NOT NULL REFERENCES listener_object(id) ON DELETE CASCADE", 0),
        ("weight", "REAL NOT NULL", 0)]),
    ("routing", 0, None, [
        ("id", "INTEGER PRIMARY KEY", 0), ("out_device_id", "INTEGER NOT NULL REFERENCES device(id)", 0),
        ("out_port_id", "TEXT NOT NULL", 0), ("in_device_id", "INTEGER NOT NULL REFERENCES device(id)", 0),
        ("in_port_id", "TEXT NOT NULL", 0), ("connection_type", "INTEGER NOT NULL", 0)]),
    ("auto_eq", 0, None, [
        ("id", "INTEGER PRIMARY KEY", 0), ("name", "TEXT NOT NULL", 0),
        ("listener_object_id", "INTEGER REFERENCES listener_object(id) ON DELETE SET NULL", 0),
        ("low_cut_off_filter_char", "INTEGER NOT NULL", 0), ("low_cut_off_freq", "REAL NOT NULL", 0),
        ("low_cut_off_order", "INTEGER NOT NULL", 0), ("high_cut_off_filter_char", "INTEGER NOT NULL", 0),
        ("high_cut_off_freq", "REAL NOT NULL", 0), ("high_cut_off_order", "INTEGER NOT NULL", 0),
        ("slope_db_octave", "REAL NOT NULL", 0), ("log_smooth_bw_oct_fraction", "REAL NOT NULL", 0),
        ("max_boost_db", "REAL NOT NULL", 0), ("colour", "TEXT NOT NULL DEFAULT '#ffffff'", 3)]),
    ("auto_eq_biquad", 14, None, [
        ("id", "INTEGER PRIMARY KEY", 0), ("auto_eq_id", "INTEGER NOT NULL REFERENCES auto_eq(id)", 0),
        ("freq", "REAL NOT NULL", 0), ("type", "INTEGER NOT NULL", 0), ("q", "REAL NOT NULL", 0),
        ("gain", "REAL NOT NULL", 0), ("is_active", "INTEGER NOT NULL", 0)]),
    ("device_loudspeaker_system", 0, None, [
        ("device_id", "INTEGER PRIMARY KEY REFERENCES device(id)", 0), ("system_type", "TEXT NOT NULL", 0),
        ("pos_x", "REAL NOT NULL", 0), ("pos_y", "REAL NOT NULL", 0), ("pos_z", "REAL NOT NULL", 0),
        ("dir_phi", "REAL NOT NULL", 0), ("gain", "REAL NOT NULL", 0), ("is_manual_pinpoint", "INTEGER", 0),
        ("pinpoint", "INTEGER", 0), ("cluster_setup", "TEXT", 0), ("is_mute", "INTEGER NOT NULL DEFAULT 0", 1),
        ("auto_eq_id", "INTEGER REFERENCES auto_eq(id)", 5), ("is_solo", "INTEGER NOT NULL DEFAULT 0", 9)]),
    ("scenario", 0, None, [
        ("id", "INTEGER PRIMARY KEY", 0), ("file_version", "INTEGER NOT NULL", 0), ("name", "TEXT NOT NULL", 0),
        ("description", "TEXT", 0), ("temperature", "REAL NOT NULL", 0), ("coherent_threshold", "REAL NOT NULL", 0),
        ("excitation_spectrum", "TEXT NOT NULL", 0), ("system_input_voltage", "REAL NOT NULL", 0),
        ("listener_colour_index", "INTEGER NOT NULL", 0),
        ("spectrum_splrange_lo", "REAL NOT NULL DEFAULT 60", 10),
        ("spectrum_splrange_hi", "REAL NOT NULL DEFAULT 110", 10),
        ("mapping_splrange_lo", "REAL NOT NULL DEFAULT 70", 10),
        ("mapping_splrange_hi", "REAL NOT NULL DEFAULT 120", 10),
        ("humidity", "REAL NOT NULL DEFAULT 60", 13), ("air_absorption", "INTEGER NOT NULL DEFAULT 0", 13),
        ("file_vendor_id", "INTEGER NOT NULL DEFAULT %d" % VENDOR, 17)]),
    ("device_group_devices", 11, "PRIMARY KEY (group_id, member_id)", [
        ("group_id", "INTEGER NOT NULL REFERENCES device(id)", 0),
        ("member_id", "INTEGER NOT NULL REFERENCES device(id)", 0)]),
]

# Rows by table; a value for a column the version lacks is left out, so the row then shows what an
# older program stored. Values of the added columns differ from their defaults where the file has them,
# so that a migration that overwrote them would show.
ROWS = {
    "preset_device_spec": [
        dict(id=1, category=0, vendor_id=49, device_type_id=0x41, model_id=2, system_type=None, cluster_setup=None),
        dict(id=2, category=1, vendor_id=49, device_type_id=0, model_id=0, system_type="ls.line8",
             cluster_setup=None)],
    "preset_device_spec_component": [
        dict(id=1, device_spec_id=2, component_type="ls.line8.frame", mount_angle=0.0),
        dict(id=2, device_spec_id=2, component_type="ls.line8.box", mount_angle=2.5)],
    "preset": [
        dict(id=1, name="Virtual Matrix Preset", xml="<?xml version=\"1.0\"?><preset/>", device_spec_id=None),
        dict(id=2, name="Show", xml="<?xml version=\"1.0\"?><preset name=\"Show\"/>", device_spec_id=1)],
    "dsp": [
        dict(id=1, device_type_id=0x41, active_preset_id=65537, unique_id=1001, model_id=2, vendor_id=49,
             user_preset=None, master_gain=-3.0, user_input=2, filter_state=1, local_preset_id=2),
        dict(id=2, device_type_id=0x41, active_preset_id=None, unique_id=1002, model_id=2, vendor_id=49,
             user_preset="<?xml version=\"1.0\"?><preset/>", master_gain=0.0, user_input=1, filter_state=None,
             local_preset_id=None)],
    "device": [
        dict(id=1, category=2, name="Virtual Matrix", dsp_id=None),
        dict(id=2, category=0, name="Amp 1", dsp_id=1),
        dict(id=3, category=1, name="Left", dsp_id=None),
        dict(id=4, category=1, name="Right", dsp_id=None),
        dict(id=5, category=0, name="Amp 2", dsp_id=2)],
    "line_array_component": [
        dict(id=1, device_id=3, component_type="ls.line8.frame", mount_angle=0.0, gain=0.0, filter_setting=0),
        dict(id=2, device_id=3, component_type="ls.line8.box", mount_angle=2.5, gain=-1.5, filter_setting=1),
        dict(id=3, device_id=4, component_type="ls.point12", mount_angle=None, gain=None, filter_setting=None)],
    "listener_object": [
        dict(id=1, name="FOH", object_type=0, dir_phi=0.0, pos_x=20.0, pos_y=0.0, pos_z=1.2, colour="#ff0000",
             is_computed=0),
        dict(id=2, name="Floor", object_type=1, dir_phi=0.0, pos_x=10.0, pos_y=-5.0, pos_z=1.2, colour="#00ff00",
             is_computed=1),
        dict(id=3, name="Mean", object_type=6, dir_phi=0.0, pos_x=0.0, pos_y=0.0, pos_z=0.0, colour="#0000ff",
             is_computed=1)],
    "listener_object_geometry": [
        # A rectangle's sizes: length, width and rise (the other rows are not read by it).
        dict(listener_object_id=2, vertex_no=0, pos_x=20.0, pos_y=10.0, pos_z=1.2),
        dict(listener_object_id=2, vertex_no=1, pos_x=30.0, pos_y=-5.0, pos_z=1.2),
        dict(listener_object_id=2, vertex_no=2, pos_x=30.0, pos_y=5.0, pos_z=1.2)],
    "listener_object_average": [
        dict(average_id=3, member_id=1, weight=1.0),
        dict(average_id=3, member_id=2, weight=0.5)],
    "routing": [
        dict(id=1, out_device_id=1, out_port_id="vm.direct", in_device_id=2, in_port_id="hwi.3", connection_type=0),
        dict(id=2, out_device_id=2, out_port_id="amp.0", in_device_id=3, in_port_id="component.1",
             connection_type=0),
        dict(id=3, out_device_id=2, out_port_id="amp.1", in_device_id=4, in_port_id="component.0",
             connection_type=0)],
    "auto_eq": [
        dict(id=1, name="Main System", listener_object_id=2, low_cut_off_filter_char=2, low_cut_off_freq=100.0,
             low_cut_off_order=4, high_cut_off_filter_char=2, high_cut_off_freq=20000.0, high_cut_off_order=4,
             slope_db_octave=0.0, log_smooth_bw_oct_fraction=10.0, max_boost_db=20.0, colour="#123456")],
    "auto_eq_biquad": [
        dict(id=1, auto_eq_id=1, freq=250.0, type=0, q=1.4, gain=-2.0, is_active=1)],
    "device_loudspeaker_system": [
        dict(device_id=3, system_type="ls.line8", pos_x=0.0, pos_y=-4.0, pos_z=8.0, dir_phi=0.0, gain=0.0,
             is_manual_pinpoint=0, pinpoint=0, cluster_setup=None, is_mute=1, auto_eq_id=1, is_solo=1),
        dict(device_id=4, system_type="ls.point12", pos_x=0.0, pos_y=4.0, pos_z=8.0, dir_phi=0.0, gain=-2.0,
             is_manual_pinpoint=None, pinpoint=None, cluster_setup=None, is_mute=0, auto_eq_id=None, is_solo=0)],
    "scenario": [
        dict(id=1, file_version=None, name="Old Show", description="made by make_old_scenarios.py",
             temperature=18.0, coherent_threshold=50, excitation_spectrum="4", system_input_voltage=2.45,
             listener_colour_index=3, spectrum_splrange_lo=55, spectrum_splrange_hi=105, mapping_splrange_lo=65,
             mapping_splrange_hi=115, humidity=40, air_absorption=1, file_vendor_id=VENDOR)],
    "device_group_devices": [
        dict(group_id=3, member_id=4)],
}


def columns(table_columns, version):
    return [(name, decl) for name, decl, since in table_columns if since <= version]


def write(path, version):
    if os.path.exists(path):
        os.remove(path)
    db = sqlite3.connect(path)
    # Small pages keep the committed files small; the page size is no part of the layout.
    db.execute("PRAGMA page_size=512;")
    db.execute("PRAGMA foreign_keys=ON;")
    for name, since, constraints, table_columns in TABLES:
        if version < since:
            continue
        parts = ["%s %s" % column for column in columns(table_columns, version)]
        if constraints:
            parts.append(constraints)
        db.execute("CREATE TABLE %s (%s);" % (name, ", ".join(parts)))
    for name, since, _, table_columns in TABLES:
        if version < since:
            continue
        present = [column for column, _ in columns(table_columns, version)]
        for row in ROWS[name]:
            values = dict(row)
            if name == "scenario":
                values["file_version"] = version
            names = [column for column in present if column in values]
            db.execute("INSERT INTO %s (%s) VALUES (%s);" % (name, ",".join(names), ",".join("?" * len(names))),
                       [values[column] for column in names])
    db.commit()
    problems = db.execute("PRAGMA foreign_key_check;").fetchall()
    assert not problems, (version, problems)
    db.close()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for version in VERSIONS:
        write(os.path.join(here, "v%02d.cvp" % version), version)


if __name__ == "__main__":
    main()
