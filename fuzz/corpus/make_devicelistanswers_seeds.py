#!/usr/bin/python3
"""Writes device answers as seeds for devicelistanswers_fuzz: the first byte picks the answer kind
(0 v2 preset list, 1 v1 preset list, 2 crossover catalogue, 3 v2 active preset, 4 v1 active preset,
5 v2 device data, 6 v1 device data), the rest is the answer's payload. The record and catalogue
bytes come from the devicerecords seeds (their first byte is that target's selector)."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def records_seed(name):
    with open(os.path.join(HERE, "devicerecords", name), "rb") as f:
        return f.read()[1:]


def info26(position, name):
    return bytes([position, 0, 0]) + name.encode().ljust(23, b"\0")


def info32(position, bank, name):
    return bytes([0, bank, position, 0, 0]) + (1024).to_bytes(4, "little") + name.encode().ljust(23, b"\0")


def main():
    out = os.path.join(HERE, "devicelistanswers")
    os.makedirs(out, exist_ok=True)
    record = records_seed("device_record")[:68]
    seeds = {
        "presetlist_v2_version_records32": bytes([0]) + bytes([0x50, 0, 1, 0, 4, 7, 0, 0])
        + info32(1, 1, "Stage") + info32(2, 1, "Hall"),
        "presetlist_v2_records26": bytes([0]) + bytes([0, 0, 0xFF, 0]) + info26(1, "Club") + info26(2, "Bar"),
        "presetlist_v1": bytes([1]) + info26(1, "Club") + info26(2, "Bar"),
        "catalogue": bytes([2]) + bytes(4) + records_seed("catalogue"),
        "active_v2_banks": bytes([3, 0, 0x0D, 3, 5, 1, 2]),
        "active_v1": bytes([4, 4, 1]),
        "devicedata_v2": bytes([5, 0, 0]) + record + bytes([3, 4, 1, 2]),
        "devicedata_v1": bytes([6]) + record,
    }
    for name, data in seeds.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
