#!/usr/bin/env python3
"""Writes a version-103 archive whose catalogue holds N sections without files (14 bytes each),
for measuring `salvor-cli list` on it:  many_sections.py N OUT.ZPV
  /usr/bin/time -v build/salvor-cli list OUT.ZPV > /dev/null"""
import struct
import sys


def main():
    count, out_name = int(sys.argv[1]), sys.argv[2]
    rest = b"\0\0" * 2 + struct.pack("<d", 0) + b"\0\0" + struct.pack("<iii", 6, 1440, count)
    cat_size = 36 + len(rest) + 14 * count
    with open(out_name, "wb") as out:
        out.write(b"ZDFK0103" + b"MUITAS\0\0" + struct.pack("<iqq", 1, cat_size, cat_size + 16))
        out.write(rest)
        out.write(b"\0" * (14 * count))
        out.write(b"ZDFK0103" * 2)


if __name__ == "__main__":
    main()
