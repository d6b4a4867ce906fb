#!/usr/bin/env python3
"""Lists the top-level objects of an ASF file independently of our code.

Each object is a 16-byte GUID (little-endian fields) and a 64-bit size that
counts the whole object. Prints one line per object, its name for the
header, data and simple index objects and its GUID otherwise, or
'error: ...' and exits with 1 when an object runs past the end.
"""
import struct
import sys
import uuid

NAMES = {
    "75b22630-668e-11cf-a6d9-00aa0062ce6c": "header",
    "75b22636-668e-11cf-a6d9-00aa0062ce6c": "data",
    "33000890-e5b1-11cf-89f4-00a0c90349cb": "simple-index",
}

data = open(sys.argv[1], "rb").read()
at = 0
while at < len(data):
    if len(data) - at < 24:
        sys.exit(print("error: %d bytes left over" % (len(data) - at)) or 1)
    guid = str(uuid.UUID(bytes_le=data[at:at + 16]))
    size = struct.unpack_from("<Q", data, at + 16)[0]
    if size < 24 or at + size > len(data):
        sys.exit(print("error: object %s at %d runs past the end" % (guid, at)) or 1)
    print(NAMES.get(guid, guid))
    at += size
