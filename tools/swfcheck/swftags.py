#!/usr/bin/python3
"""Lists the header and the tags of an SWF file as an outside parser sees them.

The parsing is done by yaswfp; this script only records where each tag
started and how many bytes its handler consumed, so that a test can compare
tag codes and lengths with what the writer meant to write.

Output, one line each:
    header <signature> <version> <file length> <frame count>
    size <bytes in the file>
    tag <nesting depth> <code> <name> <body length> <ok|unknown|failing>
    lossless <id> <format> <width> <height> <inflated bytes, -1 if broken>
    action <code> <name>   (after a DoAction, or a condition of a DefineButton2)
    condition <over-up to over-down flag>   (starts a DefineButton2 condition)
    place <depth> <character id> <translate x> <translate y> <bits>
        (after a PlaceObject2 with a matrix; translations as unsigned fields)
    end <position after the last top-level tag>
"""
import struct
import sys
import zlib

from yaswfp import swfparser

CODES = {name: code for code, name in swfparser.TAG_NAMES.items()}


class RecordingParser(swfparser.SWFParser):
    def __init__(self, src):
        self.records = []
        self._depth = 0
        super().__init__(src)

    def __getattribute__(self, name):
        attr = super().__getattribute__(name)
        if not name.startswith("_handle_tag_"):
            return attr

        def wrapper():
            start = self._src.tell()
            entry = [self._depth, name[len("_handle_tag_"):], 0]
            self.records.append(entry)
            self._depth += 1
            try:
                return attr()
            finally:
                self._depth -= 1
                entry[2] = self._src.tell() - start
        return wrapper


def lossless(payload):
    # yaswfp keeps these tags raw: inflate the pixel data with Python's zlib.
    cid, fmt, width, height = struct.unpack_from("<HBHH", payload)
    start = 8 if fmt == 3 else 7
    try:
        size = len(zlib.decompress(payload[start:]))
    except zlib.error:
        size = -1
    print("lossless", cid, fmt, width, height, size)


ACTION_CODES = {name: code for code, name in swfparser.ACTION_NAMES.items()}


def print_action(action):
    # Function and With bodies follow their record in the stream, so the
    # parser lists them in line, depth first.
    name = getattr(action, "name", type(action).__name__)
    print("action", ACTION_CODES.get(name, -1), name)


def main(path):
    with open(path, "rb") as f:
        data = f.read()
        f.seek(0)
        parser = RecordingParser(f)
        end = f.tell()
    h = parser.header
    print("header", h.Signature, h.Version, h.FileLength, h.FrameCount)
    print("size", len(data))
    handled = iter(parser.records)
    # Handled tags appear in parse order with their nested tags right after
    # them; unknown and failing top-level tags carry their raw payload.
    lower = {name.lower(): name for name in CODES}

    def emit(tag, depth):
        kind = type(tag).__name__
        if kind in ("UnknownObject", "FailingObject"):
            name = tag.name
            code = CODES.get(name, -1)
            status = "unknown" if kind == "UnknownObject" else "failing"
            if kind == "FailingObject":
                # The failed handler was recorded too; drop its record.
                next(handled)
            print("tag", depth, code, name, len(tag.raw_payload), status)
            if name in ("DefineBitsLossless", "DefineBitsLossless2"):
                lossless(tag.raw_payload)
            return
        rec = next(handled)
        name = lower.get(rec[1], rec[1])
        print("tag", depth, CODES.get(name, -1), name, rec[2], "ok")
        for action in getattr(tag, "Actions", []) or []:
            if type(action).__name__ == "ButtonCondAction":
                print("condition", action.CondOverUpToOverDown)
                for inner in action.Actions:
                    print_action(inner)
            else:
                print_action(action)
        if name == "PlaceObject2" and getattr(tag, "PlaceFlagHasMatrix", 0):
            m = tag.Matrix
            print("place", tag.Depth, getattr(tag, "CharacterId", -1),
                  m.TranslateX, m.TranslateY, m.NTranslateBits)
        for inner in getattr(tag, "ControlTags", []) or []:
            emit(inner, depth + 1)

    for tag in parser.tags:
        emit(tag, 0)
    print("end", end)


if __name__ == "__main__":
    main(sys.argv[1])
