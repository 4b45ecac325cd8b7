#!/usr/bin/env python3
"""Draws the arrow glyphs of the dictionary list's up and down buttons: resources/VL_UP.bmp and VL_DOWN.bmp.

Each file is 32 x 16 pixels, 4 bits per pixel with the standard 16-colour palette, and holds two 16 x 16 glyphs
side by side: on the left the normal one (a red arrow with a one-pixel black outline: a head 9 pixels wide at
its base over 10 rows, a shaft 3 pixels wide over the other 6 rows), on the right the disabled one (the same
arrow in dark grey over a white highlight one pixel down and right). The olive background is what the speed
button shows through. Run it from anywhere: python3 data/arrows.py
"""
import pathlib
import struct

PALETTE = [  # the standard 16 colours, (red, green, blue)
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255), (255, 0, 255),
    (0, 255, 255), (255, 255, 255),
]
BLACK, OLIVE, DARK_GREY, RED, WHITE = 0, 3, 8, 9, 15
SIZE = 16


def arrow_up():
    """The set of (x, y) pixels the upward arrow covers, outline included."""
    shape = set()
    for y in range(10):  # the head: widths 1, 1, 3, 3, ... 9, 9 around column 7
        half = y // 2
        shape.update((x, y) for x in range(7 - half, 8 + half))
    for y in range(10, SIZE):  # the shaft
        shape.update((x, y) for x in range(6, 9))
    return shape


def normal_glyph(shape):
    glyph = [[OLIVE] * SIZE for _ in range(SIZE)]
    for x, y in shape:
        inner = all(n in shape for n in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)))
        glyph[y][x] = RED if inner else BLACK
    return glyph


def disabled_glyph(shape):
    glyph = [[OLIVE] * SIZE for _ in range(SIZE)]
    for x, y in shape:
        if x + 1 < SIZE and y + 1 < SIZE:
            glyph[y + 1][x + 1] = WHITE
    for x, y in shape:
        glyph[y][x] = DARK_GREY
    return glyph


def bmp(rows):
    """A 4-bit device-independent bitmap file of rows (top row first) of palette indices."""
    width, height = len(rows[0]), len(rows)
    stride = (width * 4 + 31) // 32 * 4
    pixels = b""
    for row in reversed(rows):  # stored bottom row first
        packed = bytes((row[i] << 4) | row[i + 1] for i in range(0, width, 2))
        pixels += packed + bytes(stride - len(packed))
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(pixels), 2835, 2835, 16, 16)
    return header + info + palette + pixels


def main():
    out = pathlib.Path(__file__).resolve().parent.parent / "resources"
    up = arrow_up()
    down = {(x, SIZE - 1 - y) for x, y in up}
    for name, shape in (("VL_UP", up), ("VL_DOWN", down)):
        normal, disabled = normal_glyph(shape), disabled_glyph(shape)
        rows = [normal[y] + disabled[y] for y in range(SIZE)]
        (out / f"{name}.bmp").write_bytes(bmp(rows))


if __name__ == "__main__":
    main()
