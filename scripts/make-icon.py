#!/usr/bin/env python3
"""Draws res/Kadrix.ico: one 32 x 32 image in 16 colours, a sheet with a
numbered list (1, 2, 3) and a folded corner."""
import struct
import sys

# The standard 16-colour palette, as (r, g, b).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, GREY, SILVER, BLUE, WHITE = 0, 8, 7, 12, 15
TRANSPARENT = None

DIGITS = {
    "1": ["010", "110", "010", "010", "111"],
    "2": ["111", "001", "111", "100", "111"],
    "3": ["111", "001", "011", "001", "111"],
}


def draw():
    size = 32
    px = [[TRANSPARENT] * size for _ in range(size)]
    left, right, top, bottom, fold = 5, 26, 1, 30, 7
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            if x - (right - fold) > y - top:  # cut off the folded corner
                continue
            edge = x in (left, right) or y in (top, bottom) or x - (right - fold) == y - top
            px[y][x] = BLACK if edge else WHITE
    # The folded-over flap.
    for y in range(top, top + fold + 1):
        for x in range(right - fold, right - fold + (y - top) + 1):
            edge = x == right - fold or y == top + fold or x - (right - fold) == y - top
            px[y][x] = BLACK if edge else SILVER
    # Three numbered lines.
    for row, digit in enumerate("123"):
        y0 = 10 + row * 7
        for dy, bits in enumerate(DIGITS[digit]):
            for dx, bit in enumerate(bits):
                if bit == "1":
                    px[y0 + dy][8 + dx] = BLUE
        for x in range(13, right - 2):
            px[y0 + 2][x] = GREY
            px[y0 + 3][x] = GREY
    return px


def encode(px):
    size = len(px)
    xor_rows, and_rows = [], []
    for y in reversed(range(size)):  # bottom-up
        row = px[y]
        xor = bytearray()
        for x in range(0, size, 2):
            hi = row[x] if row[x] is not None else 0
            lo = row[x + 1] if row[x + 1] is not None else 0
            xor.append((hi << 4) | lo)
        xor_rows.append(bytes(xor))
        mask = 0
        for x in range(size):
            mask = (mask << 1) | (1 if row[x] is None else 0)
        and_rows.append(mask.to_bytes(4, "big"))
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b"".join(struct.pack("BBBB", b, g, r, 0) for r, g, b in PALETTE)
    image = header + palette + b"".join(xor_rows) + b"".join(and_rows)
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(image), 22)
    return directory + image


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "res/Kadrix.ico"
    with open(out, "wb") as f:
        f.write(encode(draw()))
