#!/usr/bin/env python3
"""Compares two screenshots of the same size pixel by pixel.

Usage: scripts/dev/compare_shots.py OLD.png NEW.png [--zoom X Y SIZE OUT.png]

Prints the largest difference of any colour channel (0..255), where it is (x, y from the
upper left), how many pixels differ at all and by more than 8 and 32, and the box round the
pixels that differ by more than 8. Reads the pictures through `convert FILE ppm:-`.
With --zoom, also writes OUT.png: the SIZE x SIZE square at X, Y of the old picture, of the
new one and their difference times 4, side by side, each pixel drawn 8 times as large.
"""
import struct
import subprocess
import sys
import zlib


def read_ppm(path):
    data = subprocess.run(["convert", path, "ppm:-"], check=True, capture_output=True).stdout
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos) + 1
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or int(fields[3]) != 255:
        raise SystemExit(f"{path}: not an 8-bit binary PPM")
    w, h = int(fields[1]), int(fields[2])
    return w, h, data[pos + 1:pos + 1 + w * h * 3]


def write_png(path, w, h, rgb):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    rows = b"".join(b"\0" + bytes(rgb[y * w * 3:(y + 1) * w * 3]) for y in range(h))
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def zoom(w, h, a, b, x0, y0, size, out, scale=8):
    panels = []
    for src in (a, b, None):
        panel = []
        for y in range(y0, y0 + size):
            for x in range(x0, x0 + size):
                if not (0 <= x < w and 0 <= y < h):
                    panel.append((0, 0, 0))
                    continue
                i = (y * w + x) * 3
                if src is None:
                    panel.append(tuple(min(255, 4 * abs(a[i + k] - b[i + k])) for k in range(3)))
                else:
                    panel.append((src[i], src[i + 1], src[i + 2]))
        panels.append(panel)
    ow, oh = (size * scale + 4) * 3, size * scale
    img = bytearray(ow * oh * 3)
    for p, panel in enumerate(panels):
        for y in range(oh):
            for x in range(size * scale):
                c = panel[(y // scale) * size + x // scale]
                j = (y * ow + p * (size * scale + 4) + x) * 3
                img[j:j + 3] = bytes(c)
    write_png(out, ow, oh, img)


def main():
    args = sys.argv[1:]
    zoom_args = None
    if "--zoom" in args:
        k = args.index("--zoom")
        zoom_args = args[k + 1:k + 5]
        args = args[:k] + args[k + 5:]
        if len(zoom_args) != 4:
            raise SystemExit(__doc__)
    if len(args) != 2:
        raise SystemExit(__doc__)
    w0, h0, a = read_ppm(args[0])
    w1, h1, b = read_ppm(args[1])
    if (w0, h0) != (w1, h1):
        raise SystemExit(f"sizes differ: {w0}x{h0} and {w1}x{h1}")
    worst, at, differ, over8, over32 = 0, None, 0, 0, 0
    box = [w0, h0, -1, -1]
    for i in range(0, len(a), 3):
        if a[i:i + 3] == b[i:i + 3]:
            continue
        d = max(abs(a[i] - b[i]), abs(a[i + 1] - b[i + 1]), abs(a[i + 2] - b[i + 2]))
        differ += 1
        p = i // 3
        x, y = p % w0, p // w0
        if d > worst:
            worst, at = d, (x, y)
        if d > 8:
            over8 += 1
            box = [min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y)]
        if d > 32:
            over32 += 1
    where = f"at {at[0]},{at[1]}" if at else ""
    spread = f"; >8 within x {box[0]}..{box[2]} y {box[1]}..{box[3]}" if over8 else ""
    print(f"largest {worst} {where}; pixels differing {differ}, >8 {over8}, >32 {over32}{spread}")
    if zoom_args:
        zoom(w0, h0, a, b, int(zoom_args[0]), int(zoom_args[1]), int(zoom_args[2]), zoom_args[3])


if __name__ == "__main__":
    main()
