#!/usr/bin/python3
"""Prints the single-instance keys of a few organisation and application names, computed with hashlib
independently of the program: SHA-256 over "ZanApplication", the organisation and the application name
in UTF-8, fed one after the other; standard Base64 with every "/" replaced by "_". The rows are the
expected values of the instance-key test (tests/zangui/application/singleinstance_test.cpp).

Run: scripts/instance-keys.py
"""
import base64
import hashlib

NAMES = [
    ("Zelvo", "Corvana"),
    ("Zelvo", "Corvana 5"),  # its digest's Base64 holds both "+" and "/"
    ("Zélvo", "Corvana ☊"),
    ("", ""),
]

for organisation, application in NAMES:
    digest = hashlib.sha256()
    for part in ("ZanApplication", organisation, application):
        digest.update(part.encode("utf-8"))
    key = base64.b64encode(digest.digest()).decode("ascii").replace("/", "_")
    print('{"%s", "%s", "%s"},' % (organisation, application, key))
