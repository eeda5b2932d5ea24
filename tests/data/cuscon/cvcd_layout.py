#!/usr/bin/python3
"""Custom-controller files (.cvcd) from outside the program.

  cvcd_layout.py check FILE         checks the member layout of a file the program wrote; exit 1 on a fault
  cvcd_layout.py write DIR          writes the hand-made fixtures handmade.cvcd (UTF-8) and
                                    handmade-latin1.cvcd (the same with raw Latin-1 names, as older files)

The fixtures are committed; the tests read them without Python.
"""
import json
import re
import sys

# The text form of a tree address: "/" elements, each a tag with an optional index.
ADDRESS = re.compile(r"^(/[\w-]+(\[\d+\])?)+$")

DEFINITION_KEYS = ["id", "controls", "displayName", "dataSources", "nDevicesInvolved", "value0", "value1", "value2"]
CONTROL_KEYS = ["name", "type", "connections", "defaultValueEq"]
CONNECTION_KEYS = ["deviceUniqueId", "address"]
PARAM_KEYS = ["freq", "type", "q", "gain"]
VALUES_KEYS = ["isBypass", "ctlValues"]
VERSIONS = {"definition": 1, "control": 0, "connection": 0, "eq": 0, "param": 0, "values": 0, "value": 0, "gain": 0}


class Checker:
    def __init__(self):
        self.seen = set()
        self.faults = []

    def fault(self, text):
        self.faults.append(text)

    def keys(self, obj, kind, expected, where):
        keys = list(obj.keys())
        if kind not in self.seen:
            self.seen.add(kind)
            if not keys or keys[0] != "cereal_class_version":
                self.fault(f"{where}: first {kind} lacks cereal_class_version first")
            elif obj["cereal_class_version"] != VERSIONS[kind]:
                self.fault(f"{where}: {kind} version {obj['cereal_class_version']}")
            keys = keys[1:]
        elif "cereal_class_version" in obj:
            self.fault(f"{where}: later {kind} carries cereal_class_version")
        if keys != expected:
            self.fault(f"{where}: members {keys}, expected {expected}")

    def eq(self, obj, where):
        has_bands = obj.get("value0")
        self.keys(obj, "eq", ["value0", "value1"] if has_bands else ["value0"], where)
        for i, band in enumerate(obj.get("value1", [])):
            if list(band.keys()) != ["first", "second"] or not isinstance(band["second"], bool):
                self.fault(f"{where}.value1[{i}]: band layout")
                continue
            self.keys(band["first"], "param", PARAM_KEYS, f"{where}.value1[{i}].first")
            if not isinstance(band["first"]["type"], int):
                self.fault(f"{where}: band type not an integer")

    def definition(self, d):
        self.keys(d, "definition", DEFINITION_KEYS, "CusConDefinition")
        for i, c in enumerate(d["controls"]):
            where = f"controls[{i}]"
            self.keys(c, "control", CONTROL_KEYS, where)
            for j, conn in enumerate(c["connections"]):
                self.keys(conn, "connection", CONNECTION_KEYS, f"{where}.connections[{j}]")
                if not ADDRESS.match(conn["address"]) or not re.match(r"^/device(\[0\])?/", conn["address"]):
                    self.fault(f"{where}: address {conn['address']}")
            self.eq(c["defaultValueEq"], f"{where}.defaultValueEq")
        if d["dataSources"] != sorted(d["dataSources"]):
            self.fault("dataSources not ascending")
        if not isinstance(d["value2"], int) or not 0 <= d["value2"] < 2**32:
            self.fault("colour not an unsigned 32-bit number")

    def values(self, v):
        self.keys(v, "values", VALUES_KEYS, "CusConValues")
        for i, value in enumerate(v["ctlValues"]):
            where = f"ctlValues[{i}]"
            t = value.get("type")
            self.keys(value, "value", ["type", "isBypass"] if t == 3 else ["type", "value", "isBypass"], where)
            if t == 0:
                self.keys(value["value"], "gain", ["isMute", "gain"], where + ".value")
            elif t == 1 and not isinstance(value["value"], int):
                self.fault(f"{where}: delay not an integer")
            elif t == 2 and not isinstance(value["value"], bool):
                self.fault(f"{where}: mute not a boolean")
            elif t == 4:
                self.eq(value["value"], where + ".value")


def check(path):
    raw = open(path, "rb").read()
    text = raw.decode("utf-8")  # raises on bytes that are not UTF-8
    doc = json.loads(text)
    checker = Checker()
    if list(doc.keys()) not in (["CusConDefinition"], ["CusConDefinition", "CusConValues"]):
        checker.fault(f"root members {list(doc.keys())}")
    checker.definition(doc["CusConDefinition"])
    if "CusConValues" in doc:
        checker.values(doc["CusConValues"])
    lines = text.splitlines()
    if len(lines) < 3 or not lines[1].startswith('    "CusConDefinition"'):
        checker.fault("not pretty-printed with four spaces")
    for fault in checker.faults:
        print(fault)
    return 1 if checker.faults else 0


def band(freq, eqtype, q, gain, active, version=False):
    first = {"cereal_class_version": 0} if version else {}
    first.update({"freq": freq, "type": eqtype, "q": q, "gain": gain})
    return {"first": first, "second": active}


def handmade():
    # A version-0 definition (no colour), later objects without class version, a name outside ASCII.
    definition = {
        "cereal_class_version": 0,
        "id": "Zm9vYmFyYmF6cXV4cXV1eA",
        "controls": [
            {"cereal_class_version": 0, "name": "Pegel", "type": 0,
             "connections": [{"cereal_class_version": 0, "deviceUniqueId": 7, "address": "/device/input[1]"},
                             {"deviceUniqueId": 9, "address": "/device/output[0]"}],
             "defaultValueEq": {"cereal_class_version": 0, "value0": False}},
            {"name": "Klang", "type": 4,
             "connections": [{"deviceUniqueId": 9, "address": "/device/output[2]"}],
             "defaultValueEq": {"value0": True,
                                "value1": [band(100.0, 4, 0.7, 0.0, True, version=True),
                                           band(10000.0, 4, 0.7, 0.0, True)]}},
            {"name": "Stumm", "type": 2, "connections": [], "defaultValueEq": {"value0": False}},
        ],
        "displayName": "B\u00fchne S\u00fcd",
        "dataSources": [7, 9],
        "nDevicesInvolved": 2,
        "value0": True,
        "value1": True,
    }
    values = {
        "cereal_class_version": 0,
        "isBypass": False,
        "ctlValues": [
            {"cereal_class_version": 0, "type": 0, "value": {"cereal_class_version": 0, "isMute": True, "gain": -6.5},
             "isBypass": False},
            {"type": 4, "value": {"value0": True, "value1": [band(120.0, 4, 1.5, -3.0, True),
                                                             band(9000.0, 7, 0.7, 2.0, False)]},
             "isBypass": True},
            {"type": 2, "value": True, "isBypass": False},
        ],
    }
    return {"CusConDefinition": definition, "CusConValues": values}


def write(folder):
    doc = handmade()
    with open(f"{folder}/handmade.cvcd", "w", encoding="utf-8") as f:
        json.dump(doc, f, indent=4, ensure_ascii=False)
    with open(f"{folder}/handmade-latin1.cvcd", "w", encoding="latin-1") as f:
        json.dump(doc, f, indent=4, ensure_ascii=False)
    return 0


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "check":
        sys.exit(check(sys.argv[2]))
    if len(sys.argv) == 3 and sys.argv[1] == "write":
        sys.exit(write(sys.argv[2]))
    print(__doc__)
    sys.exit(2)
