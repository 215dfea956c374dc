#!/usr/bin/env python3
"""Draws TEMBRIX_ICON: a floppy disk with a note on its label, 32 by 32 in
the 16 colours of a VGA palette. Writes tembrix_icon.png and tembrix_icon.svg
next to this script from the same pixels, so the two never drift apart."""
import os
import struct
import zlib

PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
BLACK, NAVY, SILVER, GREY, RED, BLUE, WHITE = 0, 4, 7, 8, 9, 12, 15
CLEAR = 13  # fuchsia stands for the icon mask, as in the old icon editors
SIZE = 32


def draw():
    px = [[CLEAR] * SIZE for _ in range(SIZE)]

    def fill(x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                px[y][x] = c

    # Body with a dark outline and a bevelled top-right corner.
    fill(2, 2, 29, 29, NAVY)
    fill(3, 3, 28, 28, BLUE)
    for i in range(4):
        for x in range(26 + i, 30):
            px[2 + i][x] = CLEAR
        px[2 + i][25 + i] = NAVY
    # Metal shutter with its window.
    fill(8, 2, 23, 11, SILVER)
    fill(8, 11, 23, 11, GREY)
    fill(18, 4, 21, 9, NAVY)
    # Label with a red rule and an eighth note.
    fill(5, 15, 26, 29, WHITE)
    fill(5, 15, 26, 15, RED)
    fill(5, 29, 26, 29, GREY)
    fill(15, 17, 15, 25, BLACK)       # stem
    fill(16, 18, 17, 18, BLACK)       # flag
    fill(18, 19, 18, 20, BLACK)
    fill(12, 24, 14, 26, BLACK)       # head
    fill(11, 25, 11, 26, BLACK)
    fill(12, 23, 14, 23, BLACK)
    # Write-protect notch.
    fill(3, 25, 4, 27, BLACK)
    return px


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png(px, path):
    raw = b""
    for row in px:
        raw += b"\x00" + bytes((row[x] << 4) | row[x + 1] for x in range(0, SIZE, 2))
    ihdr = struct.pack(">IIBBBBB", SIZE, SIZE, 4, 3, 0, 0, 0)  # 4-bit palette
    plte = b"".join(bytes(c) for c in PALETTE)
    trns = bytes(0 if i == CLEAR else 255 for i in range(16))
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"PLTE", plte)
                  + chunk(b"tRNS", trns) + chunk(b"IDAT", zlib.compress(raw, 9))
                  + chunk(b"IEND", b""))


def write_svg(px, path):
    lines = ['<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" '
             'viewBox="0 0 32 32" shape-rendering="crispEdges">']
    for y, row in enumerate(px):
        x = 0
        while x < SIZE:
            c = row[x]
            run = 1
            while x + run < SIZE and row[x + run] == c:
                run += 1
            if c != CLEAR:
                r, g, b = PALETTE[c]
                lines.append(f'<rect x="{x}" y="{y}" width="{run}" height="1" '
                             f'fill="#{r:02x}{g:02x}{b:02x}"/>')
            x += run
    lines.append("</svg>")
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    pixels = draw()
    write_png(pixels, os.path.join(here, "tembrix_icon.png"))
    write_svg(pixels, os.path.join(here, "tembrix_icon.svg"))
