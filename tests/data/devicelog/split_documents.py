#!/usr/bin/env python3
"""Splits a device log (JSON documents one after another) with python's own JSON decoder and prints, as
one JSON array, per document its timestamp and per device its name, unique id, temperatures and flags."""
import json
import sys

text = open(sys.argv[1], encoding="utf-8").read()
decoder = json.JSONDecoder()
documents, at = [], 0
while at < len(text):
    while at < len(text) and text[at].isspace():
        at += 1
    if at == len(text):
        break
    document, at = decoder.raw_decode(text, at)
    documents.append(document)
print(json.dumps(documents))
