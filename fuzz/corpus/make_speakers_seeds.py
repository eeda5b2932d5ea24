#!/usr/bin/python3
"""Writes the seed corpora of the speaker-library fuzz targets (dsddescription, geomjson,
presetlibindex): small valid inputs and near misses. Run from this folder."""

import json
import os

PISTON = {"type": "piston", "freq_resp_spk": "flat.spk", "radius": 0.1, "max_power_aes": 400,
          "impedance": 8, "filter": ["bypass"]}


def component(cid, element):
    return {"component_id": cid, "name": "Cab", "weight": 20, "cabinet": "empty.geom",
            "next_pivot": [0, 0, -0.5], "reference_point": [0, 0, 0], "filter_settings": ["Std"],
            "is_sub": False, "type": "single_radiator", "element": element}


def top(**extra):
    t = {"dsd_id": "acme.line", "vendor_id": 7, "version": 1, "format_version": 3,
         "speaker_components": [], "speaker_systems": [], "filters": [], "measurements": []}
    t.update(extra)
    return t


DESCRIPTIONS = {
    "empty.json": top(),
    "piston.json": top(speaker_components=[component("~.cab", PISTON)],
                       speaker_systems=[{"speaker_system_id": "~.sys", "name": "S", "manufacturer": "A",
                                         "system_category": 2, "component_ids": ["~.cab"]}]),
    "filters.json": top(filters=[
        {"filter_id": "gd", "class": "dsp", "strategy": "gain_delay", "gain_db": 6, "delay_ms": 1.5},
        {"filter_id": "s", "strategy": "serial", "filters": [
            {"strategy": "iir", "type": 1, "freq": 80, "char": "bessel", "order": 4},
            {"strategy": "eq", "type": 4, "freq": 1000, "gain": -3, "q": 2}]},
        {"filter_id": "m", "strategy": "measured", "spk": {"file": "flat.spk", "channel": 0}}],
        limiters=[{"limiter_id": "l", "amp_max_power": 800, "speaker_impedance": 8,
                   "bands": [{"power_threshold": 100, "eq_type": 4, "eq_freq": 80, "eq_q": 1, "eq_gain": 3}],
                   "rms_bands": [{"power_threshold": 50, "timeconstant": 1, "release_rate": 2, "eq_active": False}]}],
        filtersets=[{"filterset_id": "~.fs", "name": "FS", "filtermap": {"lf": "gd"}}]),
    "measured.json": top(measurements=[
        {"measurement_id": "m", "symmetry": "axial", "spk_dir": "m", "measurement_voltage": 1,
         "angle_step_h_deg": 90, "angle_v_deg": 0},
        {"measurement_id": "d", "symmetry": "quarter", "angle_step_v_deg": 30, "angle_step_h_deg": 10,
         "n_v_angles": 4, "n_h_angles": 19, "n_freqs": 3, "freq_index_start": 20, "freqs_per_oct": 3,
         "delay_offset": 0, "measurement_voltage": 1, "dat_file": "flat.spk"}],
        speaker_components=[component("~.cab", dict(PISTON, type="measured", measurement="m"))]),
    "version4.json": top(format_version=4),
}

GEOMETRIES = {
    "empty.geom": {"format_version": 1, "edges": []},
    "box.geom": {"format_version": 1, "edges": [[[0, 0, 0], [1, 0, 0]], [[1, 0, 0], [1, 0, 1]]]},
    "badedge.geom": {"format_version": 1, "edges": [[[0, 0, 0]]]},
}

INDEXES = {
    "history.json": {"changelog": [
        {"lib_version": 0, "description": ["first"], "presets": [
            {"fnam": "a.xml", "change": "add", "checksum": "0" * 32, "id": "a"},
            {"fnam": "b.xml", "change": "add", "checksum": "1" * 32, "id": "b"}]},
        {"lib_version": 2, "presets": [
            {"fnam": "a2.xml", "change": "replace", "checksum": "2" * 32, "id": "a", "new_id": "c"}]},
        {"lib_version": 5, "presets": [{"fnam": "b.xml", "change": "remove", "checksum": "", "id": "b"}]}]},
    "descending.json": {"changelog": [{"lib_version": 3, "presets": []}, {"lib_version": 1, "presets": []}]},
}


def write(folder, items):
    os.makedirs(folder, exist_ok=True)
    for name, value in items.items():
        with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
            json.dump(value, f, sort_keys=True)


write("dsddescription", DESCRIPTIONS)
write("geomjson", GEOMETRIES)
write("presetlibindex", INDEXES)
