#!/usr/bin/python3
"""Draws varsift's window images into res/image/ as PNG files (no image library needed).

- PNG_TAB_RADIO_NORMAL/HOVER/CHECKED.png: the three states of a tab header, stretched as
  border images (their 4-pixel edges stay as drawn).
- PNG_SLOADING.png: the eight 32 x 32 frames of the loading animation side by side; frame i
  has its darkest dot at position i of a ring of eight, the others fading behind it.
Run after a change: /usr/bin/python3 varsift/app/res/make_images.py
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "image")


def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples."""
    raw = b"".join(b"\x00" + b"".join(struct.pack("BBBB", *p) for p in row) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


def mix(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def tab(top, bottom, border, accent=None):
    """A 24 x 25 tab face: a vertical gradient, a one-pixel border on the sides and the top,
    and, for the current tab, a coloured bar along its top."""
    w, h = 24, 25
    rows = []
    for y in range(h):
        fill = mix(top, bottom, y / (h - 1)) + (255,)
        row = []
        for x in range(w):
            if accent and y < 3:
                row.append(accent + (255,))
            elif x == 0 or x == w - 1 or y == 0:
                row.append(border + (255,))
            elif y == h - 1 and not accent:
                row.append(border + (255,))
            else:
                row.append(fill)
        rows.append(row)
    return w, h, rows


def spinner_frames():
    size, frames, dots = 32, 8, 8
    width = size * frames
    rows = [[(0, 0, 0, 0)] * width for _ in range(size)]
    ring, radius = 11.0, 3.2
    samples = 4  # per axis, for smooth edges
    for f in range(frames):
        for d in range(dots):
            age = (f - d) % dots  # 0 for the head
            alpha = max(0.15, 1.0 - age * 0.12)
            shade = mix((47, 109, 179), (170, 190, 215), age / (dots - 1))
            angle = 2 * math.pi * d / dots - math.pi / 2
            cx = f * size + size / 2 + ring * math.cos(angle)
            cy = size / 2 + ring * math.sin(angle)
            for y in range(int(cy - radius - 1), int(cy + radius + 2)):
                for x in range(int(cx - radius - 1), int(cx + radius + 2)):
                    inside = 0
                    for sy in range(samples):
                        for sx in range(samples):
                            px = x + (sx + 0.5) / samples
                            py = y + (sy + 0.5) / samples
                            if (px - cx) ** 2 + (py - cy) ** 2 <= radius * radius:
                                inside += 1
                    if inside:
                        a = int(round(255 * alpha * inside / (samples * samples)))
                        if a > rows[y][x][3]:
                            rows[y][x] = shade + (a,)
    return width, size, rows


def main():
    os.makedirs(OUT, exist_ok=True)
    faces = {
        "PNG_TAB_RADIO_NORMAL": tab((250, 250, 250), (232, 234, 237), (200, 204, 210)),
        "PNG_TAB_RADIO_HOVER": tab((240, 247, 255), (218, 234, 252), (150, 185, 225)),
        "PNG_TAB_RADIO_CHECKED": tab((255, 255, 255), (255, 255, 255), (200, 204, 210), accent=(47, 109, 179)),
    }
    for name, (w, h, rows) in faces.items():
        write_png(os.path.join(OUT, name + ".png"), w, h, rows)
    w, h, rows = spinner_frames()
    write_png(os.path.join(OUT, "PNG_SLOADING.png"), w, h, rows)


if __name__ == "__main__":
    main()
