#!/usr/bin/python3
"""Reads and writes the binary property store of project files (.ltpr).

The store has no header: a 32-bit object count, then per object its type
name, its 16-byte id, its property count and its properties. All integers
are little-endian.

    object:   u32 type length, type bytes, 16 id bytes (the GUID as it lies
              in memory: Data1, Data2, Data3 little-endian, then Data4),
              u32 property count, properties
    property: u32 name length, name bytes, u16 type code, value
    values:   0 long   i32
              1 double f64
              2 bool   u8 (1 true, 0 false)
              3 string u32 count of UTF-16 code units with the terminating
                       zero, then the units (UTF-16LE)
              5 binary u32 length, then the bytes

Objects are written in ascending order of their 16 id bytes, properties in
ascending byte order of their names; no reader depends on either order. An
empty set of objects is an empty file.

As a library: read(data) gives a list of StoredObject, write(objects) the
bytes. From the command line: "propertystore.py dump FILE" prints the
objects as JSON (binary values as hexadecimal text).
"""
import json
import struct
import sys
import uuid

LONG, DOUBLE, BOOL, STRING, BINARY = 0, 1, 2, 3, 5


class StoreError(ValueError):
    pass


class StoredObject:
    """One object record: type name, id (uuid.UUID) and its properties, a
    dict from name to (type code, value)."""

    def __init__(self, type_name, object_id, properties=None):
        self.type_name = type_name
        self.id = object_id
        self.properties = dict(properties or {})

    def value(self, name, default=None):
        entry = self.properties.get(name)
        return entry[1] if entry else default

    def __repr__(self):
        return "StoredObject(%r, %s, %d properties)" % (self.type_name, self.id, len(self.properties))


class _Reader:
    def __init__(self, data):
        self.data = bytes(data)
        self.at = 0

    def take(self, count):
        if count < 0 or self.at + count > len(self.data):
            raise StoreError("record runs past the end at offset %d" % self.at)
        part = self.data[self.at:self.at + count]
        self.at += count
        return part

    def u16(self):
        return struct.unpack("<H", self.take(2))[0]

    def u32(self):
        return struct.unpack("<I", self.take(4))[0]

    def text(self):
        return self.take(self.u32()).decode("latin-1")


def _read_value(reader, code):
    if code == LONG:
        return struct.unpack("<i", reader.take(4))[0]
    if code == DOUBLE:
        return struct.unpack("<d", reader.take(8))[0]
    if code == BOOL:
        return reader.take(1)[0] != 0
    if code == STRING:
        units = reader.u32()
        raw = reader.take(2 * units)
        if units == 0 or raw[-2:] != b"\0\0":
            raise StoreError("string without its terminating zero at offset %d" % reader.at)
        return raw[:-2].decode("utf-16-le")
    if code == BINARY:
        return reader.take(reader.u32())
    raise StoreError("unknown type code %d at offset %d" % (code, reader.at))


def read(data):
    """The objects of a store, in the order they stand in it."""
    if len(data) == 0:
        return []
    reader = _Reader(data)
    objects = []
    for _ in range(reader.u32()):
        type_name = reader.text()
        object_id = uuid.UUID(bytes_le=reader.take(16))
        item = StoredObject(type_name, object_id)
        for _ in range(reader.u32()):
            name = reader.text()
            code = reader.u16()
            item.properties[name] = (code, _read_value(reader, code))
        objects.append(item)
    if reader.at != len(reader.data):
        raise StoreError("%d bytes after the last object" % (len(reader.data) - reader.at))
    return objects


def _write_value(code, value):
    if code == LONG:
        return struct.pack("<i", value)
    if code == DOUBLE:
        return struct.pack("<d", value)
    if code == BOOL:
        return b"\1" if value else b"\0"
    if code == STRING:
        units = value.encode("utf-16-le") + b"\0\0"
        return struct.pack("<I", len(units) // 2) + units
    if code == BINARY:
        return struct.pack("<I", len(value)) + bytes(value)
    raise StoreError("unknown type code %d" % code)


def _text(value):
    raw = value.encode("latin-1")
    return struct.pack("<I", len(raw)) + raw


def write(objects):
    """The store of the objects: sorted by id bytes, properties by name."""
    if not objects:
        return b""
    out = [struct.pack("<I", len(objects))]
    for item in sorted(objects, key=lambda o: o.id.bytes_le):
        out.append(_text(item.type_name) + item.id.bytes_le + struct.pack("<I", len(item.properties)))
        for name in sorted(item.properties, key=lambda n: n.encode("latin-1")):
            code, value = item.properties[name]
            out.append(_text(name) + struct.pack("<H", code) + _write_value(code, value))
    return b"".join(out)


def guid_value(object_id):
    """An object reference as a property value: 16 bytes in the id layout."""
    return (BINARY, object_id.bytes_le)


def _as_json(objects):
    def plain(entry):
        code, value = entry
        return {"type": code, "value": value.hex() if isinstance(value, bytes) else value}

    return [{"type": o.type_name, "id": str(o.id),
             "properties": {name: plain(entry) for name, entry in o.properties.items()}} for o in objects]


def main(argv):
    if len(argv) != 3 or argv[1] != "dump":
        sys.stderr.write("usage: propertystore.py dump FILE\n")
        return 2
    with open(argv[2], "rb") as f:
        data = f.read()
    try:
        objects = read(data)
    except StoreError as error:
        sys.stderr.write("%s: %s\n" % (argv[2], error))
        return 1
    json.dump(_as_json(objects), sys.stdout, indent=1)
    sys.stdout.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
