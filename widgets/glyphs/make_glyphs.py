#!/usr/bin/env python3
"""Draws the glyph strips of the windows as PNG files (fuchsia is the transparent colour).

BStats1.png     four 18 x 16 glyphs for the section rows: waiting (a closed folder),
                in progress (an open safe), done (a closed safe), cancelled (an open safe
                crossed out in red).
FILEGLYPHS.png  eight 16 x 16 glyphs for the backup browser: 0 closed folder, 1 open folder,
                2 document, 3 empty box, 4 greyed box, 5 drive, 6 safe, 7 ticked box.

Run once from this folder; the pictures are committed. Needs only the standard library.
"""
import struct
import zlib

KEY = (255, 0, 255)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
GREY = (128, 128, 128)
LIGHT = (192, 192, 192)
DARK = (64, 64, 64)
YELLOW = (255, 208, 64)
OCHRE = (192, 144, 32)
BLUE = (0, 64, 160)
GREEN = (0, 128, 0)
STEEL = (150, 160, 176)
STEEL_DARK = (88, 96, 112)
RED = (208, 0, 0)


class Canvas:
    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.px = [[KEY] * width for _ in range(height)]

    def put(self, x, y, c):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.put(x, y0, c)
            self.put(x, y1, c)
        for y in range(y0, y1 + 1):
            self.put(x0, y, c)
            self.put(x1, y, c)

    def line(self, x0, y0, x1, y1, c):
        steps = max(abs(x1 - x0), abs(y1 - y0))
        for i in range(steps + 1):
            x = x0 + round((x1 - x0) * i / steps) if steps else x0
            y = y0 + round((y1 - y0) * i / steps) if steps else y0
            self.put(x, y, c)

    def png(self, path):
        raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in self.px)
        def chunk(tag, data):
            body = tag + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
        head = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) +
                      chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def closed_folder(c, ox, oy):
    c.rect(ox + 1, oy + 3, ox + 6, oy + 4, OCHRE)          # tab
    c.rect(ox + 1, oy + 5, ox + 14, oy + 13, YELLOW)        # body
    c.frame(ox + 1, oy + 5, ox + 14, oy + 13, OCHRE)
    c.line(ox + 2, oy + 6, ox + 13, oy + 6, WHITE)          # highlight
    c.frame(ox + 1, oy + 3, ox + 6, oy + 5, OCHRE)


def open_folder(c, ox, oy):
    c.rect(ox + 1, oy + 3, ox + 6, oy + 4, OCHRE)
    c.rect(ox + 1, oy + 5, ox + 12, oy + 13, OCHRE)         # back
    for i in range(7):                                       # front flap, slanted
        c.line(ox + 3 + i // 2, oy + 7 + i, ox + 15 - (6 - i) // 2, oy + 7 + i, YELLOW)
    c.line(ox + 3, oy + 7, ox + 15, oy + 7, OCHRE)
    c.line(ox + 1, oy + 13, ox + 13, oy + 13, OCHRE)


def safe_body(c, ox, oy):
    c.rect(ox + 1, oy + 1, ox + 15, oy + 14, STEEL)
    c.frame(ox + 1, oy + 1, ox + 15, oy + 14, BLACK)
    c.rect(ox + 2, oy + 15, ox + 3, oy + 15, BLACK)         # feet
    c.rect(ox + 13, oy + 15, ox + 14, oy + 15, BLACK)


def closed_safe(c, ox, oy):
    safe_body(c, ox, oy)
    c.frame(ox + 3, oy + 3, ox + 13, oy + 12, STEEL_DARK)   # door
    c.rect(ox + 6, oy + 6, ox + 9, oy + 9, DARK)            # dial
    c.put(ox + 7, oy + 5, DARK)
    c.put(ox + 8, oy + 10, DARK)
    c.put(ox + 7, oy + 7, WHITE)
    c.rect(ox + 11, oy + 6, ox + 12, oy + 9, BLACK)         # handle


def open_safe(c, ox, oy):
    safe_body(c, ox, oy)
    c.rect(ox + 3, oy + 3, ox + 13, oy + 12, DARK)          # inside
    c.rect(ox + 4, oy + 9, ox + 12, oy + 12, YELLOW)        # contents
    c.line(ox + 4, oy + 10, ox + 12, oy + 10, OCHRE)
    c.rect(ox + 14, oy + 2, ox + 17, oy + 13, STEEL_DARK)   # door swung open
    c.frame(ox + 14, oy + 2, ox + 17, oy + 13, BLACK)


def document(c, ox, oy):
    c.rect(ox + 3, oy + 1, ox + 12, oy + 14, WHITE)
    c.frame(ox + 3, oy + 1, ox + 12, oy + 14, GREY)
    for y in (4, 6, 8, 10, 12):
        c.line(ox + 5, oy + y, ox + 10, oy + y, BLUE)


def box(c, ox, oy, fill):
    c.rect(ox + 2, oy + 2, ox + 13, oy + 13, fill)
    c.frame(ox + 2, oy + 2, ox + 13, oy + 13, DARK)


def ticked_box(c, ox, oy):
    box(c, ox, oy, WHITE)
    for i, (x, y) in enumerate([(4, 8), (5, 9), (6, 10), (7, 9), (8, 8), (9, 7), (10, 6), (11, 5)]):
        c.put(ox + x, oy + y, GREEN)
        c.put(ox + x, oy + y - 1, GREEN)


def drive(c, ox, oy):
    c.rect(ox + 1, oy + 5, ox + 14, oy + 11, LIGHT)
    c.frame(ox + 1, oy + 5, ox + 14, oy + 11, DARK)
    c.line(ox + 3, oy + 9, ox + 8, oy + 9, DARK)
    c.rect(ox + 11, oy + 8, ox + 12, oy + 9, GREEN)


def cancelled_safe(c, ox, oy):
    open_safe(c, ox, oy)
    for d in range(2):
        c.line(ox + 2 + d, oy + 2, ox + 15 + d, oy + 14, RED)
        c.line(ox + 15 + d, oy + 2, ox + 2 + d, oy + 14, RED)


def main():
    stats = Canvas(72, 16)
    closed_folder(stats, 1, 0)
    open_safe(stats, 18, 0)
    closed_safe(stats, 36 + 1, 0)
    cancelled_safe(stats, 54, 0)
    stats.png("BStats1.png")

    files = Canvas(128, 16)
    closed_folder(files, 0, 0)
    open_folder(files, 16, 0)
    document(files, 32, 0)
    box(files, 48, 0, WHITE)
    box(files, 64, 0, LIGHT)
    drive(files, 80, 0)
    closed_safe(files, 96, 0)
    ticked_box(files, 112, 0)
    files.png("FILEGLYPHS.png")


if __name__ == "__main__":
    main()
