#!/usr/bin/env python3
"""Writes a Windows icon (.ico) holding the given PNG images, one per size, as Windows
Vista and later read them.

Usage: make_icon.py OUTPUT.ico IMAGE.png...
"""
import struct
import sys


def size_of(png):
    width, height = struct.unpack('>II', png[16:24])  # from the IHDR chunk
    return width, height


def main(output, images):
    pngs = [open(path, 'rb').read() for path in images]
    header = struct.pack('<HHH', 0, 1, len(pngs))  # reserved, type 1 (icon), count
    offset = len(header) + 16 * len(pngs)
    directory = b''
    for png in pngs:
        width, height = size_of(png)
        # A size of 256 is written as 0.
        directory += struct.pack('<BBBBHHII', width % 256, height % 256, 0, 0, 1, 32,
                                 len(png), offset)
        offset += len(png)
    with open(output, 'wb') as icon:
        icon.write(header + directory + b''.join(pngs))


if __name__ == '__main__':
    main(sys.argv[1], sys.argv[2:])
