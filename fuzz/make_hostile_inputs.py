#!/usr/bin/python3
"""Writes the committed fuzz inputs of hostile shapes into tests/data/fuzz/<target>/: preset documents
with a DTD whose entities would expand, in encodings that hide it from a byte scan; JSON nested far
deeper than any format needs; JSON objects that repeat a key (Qt's parser leaks the first value);
checksum lists with bare CR line ends or one name given two digests.
Run from anywhere; the inputs are committed, so the test run needs no Python."""
import hashlib
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent / "tests" / "data" / "fuzz"


def write(target, name, data):
    folder = ROOT / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)


def entity_document(encoding_name):
    # 4000 characters an entity, 5000 references: 38 KB of UTF-16 that would read as a name of
    # 20 million characters.
    return ('<?xml version="1.0" encoding="%s"?>\n'
            '<!DOCTYPE configuration [<!ENTITY e "%s">]>\n'
            '<configuration preset-type-id="1004"><device><name>%s</name><input/><output/></device>'
            '</configuration>\n' % (encoding_name, "x" * 4000, "&e;" * 5000))


# The first byte picks the family (4: the virtual matrix, type 1004); no byte order mark.
for codec, declared in (("utf-16-le", "UTF-16"), ("utf-16-be", "UTF-16BE"), ("utf-32-le", "UTF-32")):
    write("presetxml", "doctype-entities-%s-without-bom.xml" % codec,
          b"\x04" + entity_document(declared).encode(codec))

deep = b"[" * 200000
write("cusconfile", "nested-200000.cvcd", deep)
write("autoeqparamfile", "nested-200000.aeq", b'{"AutoEqConfig":' + deep)
for target, name in (("geomjson", "nested-5000.geom"), ("presetlibindex", "nested-5000.json"),
                     ("dsddescription", "nested-5000.json")):
    write(target, name, b'{"x":' + b"[" * 5000 + b"]" * 5000 + b"}")

write("geomjson", "repeated-key.geom",
      b'{"format_version":1,"edges":[[[0,0,0],[1,0,0]]],"edges":[[[0,0,0],[0,1,0]]]}')
write("presetlibindex", "repeated-key.json",
      b'{"changelog":[{"version":1,"presets":[{"name":"a","name":"b"}]}],"changelog":[]}')
write("dsddescription", "repeated-key.json",
      b'{"filters":[{"filters":[],"filters":[]}],"\\u0066ilters":[]}')

# The image the firmwaremanifest target checks, and its list in the forms that read loosely.
image_digest = hashlib.sha256(b")JOV)FWU" + b"\x5a" * 512).hexdigest().encode()
wrong_digest = hashlib.sha256(b"other").hexdigest().encode()
write("firmwaremanifest", "cr-line-ends", wrong_digest + b"  other.sfwu\r" + wrong_digest + b"  fw-1-2-v1.0.0.0.sfwu\r")
write("firmwaremanifest", "listed-twice",
      image_digest + b"  fw-1-2-v1.0.0.0.sfwu\n" + wrong_digest + b"  fw-1-2-v1.0.0.0.sfwu\n")
