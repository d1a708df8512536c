#!/usr/bin/env python3
"""Draws the shipped report header and footer pictures, share/HeaderDefault.bmp and
share/FooterDefault.bmp: 8-bit run-length bitmaps in the proportions of the report's bands
(718 x 111 and 718 x 37 report units), drawn at twice that size so the sentences the user sets
keep the size they have on the printed page."""

import math
import os
import struct
import sys

TEAL = (0, 122, 135)
TEAL_DARK = (0, 74, 86)
BLUE = (38, 94, 160)
MIST = (236, 243, 246)
WHITE = (255, 255, 255)


def mix(a, b, t):
    t = min(max(t, 0.0), 1.0)
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def quantise(colour):
    # Steps of 8 keep the palette within 256 entries while the gradients stay smooth.
    return tuple(min(255, (c // 8) * 8 + 4) if c < 255 else 255 for c in colour)


def header_pixel(x, y, w, h):
    # A swell that rises from the bottom left to the upper right, over a bar along the bottom.
    bottom = h - 10
    wave = bottom - h * 0.58 * (x / w) ** 1.7
    line = bottom - h * 0.70 * (x / w) ** 1.9 - 6
    accent = mix(TEAL, BLUE, x / w)
    if y >= bottom:
        return accent
    if y > wave:
        return mix(accent, MIST, 0.65 * (1 - (y - wave) / max(1.0, bottom - wave)))
    if abs(y - wave) < 1.5 or abs(y - line) < 1.0:
        return mix(accent, WHITE, 0.35)
    return mix(WHITE, MIST, y / h)


def footer_pixel(x, y, w, h):
    if y < 4:
        return mix(TEAL, BLUE, x / w)
    return mix(mix(TEAL_DARK, (20, 60, 100), x / w), TEAL_DARK, (y - 4) / (h - 4))


def rle8_rows(rows):
    """BI_RLE8: runs of at most 255 equal indices, each row closed by 0 0, the picture by 0 1."""
    out = bytearray()
    for row in rows:
        i = 0
        while i < len(row):
            j = i
            while j < len(row) and j - i < 255 and row[j] == row[i]:
                j += 1
            out += bytes((j - i, row[i]))
            i = j
        out += b"\x00\x00"
    out += b"\x00\x01"
    return bytes(out)


def write_bmp(path, width, height, pixel):
    palette = []
    index = {}
    rows = []
    # Bitmaps store their rows bottom-up.
    for y in range(height - 1, -1, -1):
        row = []
        for x in range(width):
            colour = quantise(pixel(x, y, width, height))
            if colour not in index:
                index[colour] = len(palette)
                palette.append(colour)
            row.append(index[colour])
        rows.append(row)
    if len(palette) > 256:
        sys.exit(f"{path}: {len(palette)} colours do not fit an 8-bit palette")
    data = rle8_rows(rows)
    table = b"".join(bytes((b, g, r, 0)) for (r, g, b) in palette)
    offset = 14 + 40 + len(table)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 1, len(data), 3780, 3780,
                       len(palette), 0)
    head = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    with open(path, "wb") as f:
        f.write(head + info + table + data)


def main():
    share = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "share")
    write_bmp(os.path.join(share, "HeaderDefault.bmp"), 1436, 222, header_pixel)
    write_bmp(os.path.join(share, "FooterDefault.bmp"), 1436, 74, footer_pixel)


if __name__ == "__main__":
    main()
