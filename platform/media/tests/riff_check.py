#!/usr/bin/env python3
"""Checks the RIFF structure of an AVI file independently of our reader.

Every chunk must lie inside its parent, every 'idx1' entry must point at a
chunk with the same code and size, and every 'ix##' entry inside a chunk of
its stream. Prints one line per stream header (type, handler, length) and a
summary line, or 'error: ...' and exits with 1.
"""
import struct
import sys


def printable(code):
    return "".join(chr(c) if 32 <= c < 127 else "." for c in code)


def main(path):
    data = open(path, "rb").read()
    chunks = {}  # data offset -> (code, size)
    streams = []
    counts = {"idx1": 0, "ix": 0, "riff": 0}
    movi = []

    def walk(pos, end, depth):
        while pos + 8 <= end:
            code = data[pos:pos + 4]
            size = struct.unpack_from("<I", data, pos + 4)[0]
            if pos + 8 + size > end:
                raise ValueError("chunk %r at %d runs past its parent" % (code, pos))
            if code in (b"RIFF", b"LIST"):
                kind = data[pos + 8:pos + 12]
                if code == b"RIFF":
                    counts["riff"] += 1
                if kind == b"movi":
                    movi.append(pos + 8)
                walk(pos + 12, pos + 8 + size, depth + 1)
            else:
                chunks[pos + 8] = (code, size)
                if code == b"strh":
                    fcc, handler = data[pos + 8:pos + 12], data[pos + 12:pos + 16]
                    length = struct.unpack_from("<I", data, pos + 8 + 32)[0]
                    streams.append("%s %s %d" % (printable(fcc), printable(handler), length))
                if code == b"idx1":
                    base = movi[0]
                    for k in range(size // 16):
                        cid, flags, off, sz = struct.unpack_from("<4sIII", data, pos + 8 + 16 * k)
                        if chunks.get(base + off + 8) != (cid, sz):
                            raise ValueError("idx1 entry %d does not match a chunk" % k)
                        counts["idx1"] += 1
                if code[:2] == b"ix":
                    n = struct.unpack_from("<I", data, pos + 12)[0]
                    cid = data[pos + 16:pos + 20]
                    base = struct.unpack_from("<Q", data, pos + 20)[0]
                    for k in range(n):
                        off, sz = struct.unpack_from("<II", data, pos + 32 + 8 * k)
                        got = chunks.get(base + off)
                        if got != (cid, sz & 0x7FFFFFFF):
                            raise ValueError("ix entry %d does not match a chunk" % k)
                        counts["ix"] += 1
            pos += 8 + size + (size & 1)

    try:
        walk(0, len(data), 0)
    except (ValueError, struct.error, IndexError) as e:
        print("error: %s" % e)
        return 1
    for s in streams:
        print(s)
    print("riff %d idx1 %d ix %d" % (counts["riff"], counts["idx1"], counts["ix"]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
