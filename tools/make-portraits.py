#!/usr/bin/env python3
"""Draws the characters' portraits (content/Resources/Sprites/Portraits/*.png): a face in the character's colour
on a round badge. Run by hand when the characters change; the game only reads the PNG files."""
import math, os, struct, zlib

CHARACTERS = {"Runner": (250, 210, 80), "Ninja": (60, 60, 70), "Pirate": (200, 70, 60),
              "Knight": (170, 180, 200), "Robot": (90, 200, 220)}
SIZE = 128

def png(path, pixels):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))

def portrait(colour):
    rows = []
    c = SIZE / 2
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            d = math.hypot(x + 0.5 - c, y + 0.5 - c)
            if d > c - 2:
                px = (0, 0, 0, 0)
            elif d > c - 8:
                px = (255, 255, 255, 255)
            else:
                px = (40, 50, 80, 255)
                face = math.hypot(x + 0.5 - c, y + 0.5 - c * 0.9)
                if face < c * 0.45:
                    px = colour + (255,)
                for ex in (-0.17, 0.17):
                    if math.hypot(x + 0.5 - c * (1 + ex), y + 0.5 - c * 0.82) < c * 0.07:
                        px = (255, 255, 255, 255)
            row.extend(px)
        rows.append(row)
    return rows

here = os.path.dirname(os.path.abspath(__file__))
out = os.path.join(here, "..", "content", "Resources", "Sprites", "Portraits")
for name, colour in CHARACTERS.items():
    png(os.path.join(out, name + ".png"), portrait(colour))
