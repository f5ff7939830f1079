#!/usr/bin/env python3
"""Writes the first font of a TrueType collection (.ttc) as a font file of its own.

Browsers read single fonts only, and their font checker refuses tables that do not start
on a four-byte boundary, which a collection's shared tables need not do. The tables are
copied as they are, each on a four-byte boundary, with a fresh table directory.

    ttc_to_ttf.py IN.ttc OUT.ttf
"""
import struct
import sys


def extract(data: bytes) -> bytes:
    if data[:4] != b"ttcf":
        return data  # already a single font
    (count,) = struct.unpack_from(">I", data, 8)
    if count < 1:
        raise ValueError("the collection holds no font")
    (offset,) = struct.unpack_from(">I", data, 12)
    version, tables, _, _, _ = struct.unpack_from(">IHHHH", data, offset)
    entries = []
    for i in range(tables):
        tag, checksum, start, length = struct.unpack_from(">4sIII", data, offset + 12 + 16 * i)
        entries.append((tag, checksum, data[start:start + length]))
    entries.sort(key=lambda e: e[0])
    search, selector = 1, 0
    while search * 2 <= tables:
        search *= 2
        selector += 1
    header = struct.pack(">IHHHH", version, tables, search * 16, selector, tables * 16 - search * 16)
    at = len(header) + 16 * tables
    directory, body = b"", b""
    for tag, checksum, blob in entries:
        directory += struct.pack(">4sIII", tag, checksum, at + len(body), len(blob))
        body += blob + b"\0" * (-len(blob) % 4)
    return header + directory + body


def main() -> int:
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    with open(sys.argv[2], "wb") as f:
        f.write(extract(data))
    return 0


if __name__ == "__main__":
    sys.exit(main())
