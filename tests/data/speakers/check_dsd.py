#!/usr/bin/python3
"""Checks a speaker definition file with tools other than the program's: python's zipfile lists and
tests the members, `openssl enc -d -aes-128-cbc` (key: the MD5 digest of the password, zero IV)
decrypts the description member from byte 16, its clear header (little-endian length at 0, CRC-16/T10-DIF
at 4) is checked against the plain bytes, and json.loads reads them.

Usage: check_dsd.py FILE PASSWORD. Prints the member names one a line, then the description's dsd_id;
exits non-zero on the first fault."""

import hashlib
import json
import struct
import subprocess
import sys
import zipfile


def crc16_t10dif(data):
    crc = 0
    for byte in data:
        crc ^= byte << 8
        for _ in range(8):
            crc = ((crc << 1) ^ 0x8BB7) if crc & 0x8000 else (crc << 1)
            crc &= 0xFFFF
    return crc


def main():
    path, password = sys.argv[1], sys.argv[2].encode("utf-8")
    with zipfile.ZipFile(path) as archive:
        bad = archive.testzip()
        if bad is not None:
            sys.exit("damaged member: %s" % bad)
        names = archive.namelist()
        container = archive.read("speaker_library")
    length, check = struct.unpack_from("<IH", container, 0)
    key = hashlib.md5(password).hexdigest()
    plain = subprocess.run(["openssl", "enc", "-d", "-aes-128-cbc", "-K", key, "-iv", "0" * 32],
                           input=container[16:], capture_output=True, check=True).stdout
    if len(plain) != length:
        sys.exit("length %d in the header, %d decrypted" % (length, len(plain)))
    if crc16_t10dif(plain) != check:
        sys.exit("CRC-16 mismatch")
    description = json.loads(plain)
    for name in names:
        print(name)
    print(description.get("dsd_id", ""))


if __name__ == "__main__":
    main()
