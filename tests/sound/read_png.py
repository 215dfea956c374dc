"""Reads a PNG file with nothing of ours: its chunks, their CRCs, and the
pixels, through Python's zlib. Prints the size, then the colour of each
pixel asked for, one line each.

Usage: read_png.py FILE [X,Y ...]
"""
import struct
import sys
import zlib

data = open(sys.argv[1], "rb").read()
if data[:8] != b"\x89PNG\r\n\x1a\n":
    sys.exit("no PNG signature")
at, chunks = 8, []
while at < len(data):
    length, kind = struct.unpack(">I4s", data[at:at + 8])
    body = data[at + 8:at + 8 + length]
    (crc,) = struct.unpack(">I", data[at + 8 + length:at + 12 + length])
    if zlib.crc32(kind + body) != crc:
        sys.exit("bad CRC in " + kind.decode())
    chunks.append((kind, body))
    at += 12 + length
if [kind for kind, _ in chunks][0] != b"IHDR" or chunks[-1][0] != b"IEND":
    sys.exit("chunks out of order")
width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunks[0][1])
if (depth, colour, interlace) != (8, 2, 0):
    sys.exit("not 8-bit RGB, non-interlaced")
raw = zlib.decompress(b"".join(body for kind, body in chunks if kind == b"IDAT"))
stride = width * 3
rows, previous = [], bytearray(stride)
for y in range(height):
    kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        left = line[i - 3] if i >= 3 else 0
        up, corner = previous[i], previous[i - 3] if i >= 3 else 0
        if kind == 1:
            line[i] = (line[i] + left) & 0xFF
        elif kind == 2:
            line[i] = (line[i] + up) & 0xFF
        elif kind == 3:
            line[i] = (line[i] + (left + up) // 2) & 0xFF
        elif kind == 4:
            p = left + up - corner
            best = min((abs(p - left), 0, left), (abs(p - up), 1, up), (abs(p - corner), 2, corner))[2]
            line[i] = (line[i] + best) & 0xFF
    rows.append(line)
    previous = line
print(width, height)
for point in sys.argv[2:]:
    x, y = (int(v) for v in point.split(","))
    print(*rows[y][x * 3:x * 3 + 3])
