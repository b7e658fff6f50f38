#!/usr/bin/env python3
"""Draws the engine demo's small sprite sheet (demo_sheet.png + demo_sheet.plist).

Pure Python (zlib only). The arrow frame is stored turned 90 degrees clockwise, as
sheet packers do, so the demo also shows rotated frames upright.
"""
import math
import os
import struct
import zlib

W, H = 256, 128
here = os.path.dirname(os.path.abspath(__file__))


def png_bytes(pixels, w, h):
    raw = b"".join(b"\x00" + bytes(pixels[y * w * 4:(y + 1) * w * 4]) for y in range(h))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def picture(w, h, shade):
    """shade(x, y) -> (r, g, b, a) or None for transparent; y from the top."""
    return [[shade(x + 0.5, y + 0.5) or (0, 0, 0, 0) for x in range(w)] for y in range(h)]


def star(x, y):
    dx, dy = x - 32, y - 32
    r = math.hypot(dx, dy)
    a = math.atan2(dy, dx)
    edge = 18 + 11 * math.cos(5 * (a + math.pi / 2))
    if r < edge:
        return (255, 214, 40, 255) if r < edge - 2.5 else (170, 110, 0, 255)
    return None


def ball(x, y):
    r = math.hypot(x - 32, y - 32)
    if r < 28:
        light = max(0.0, 1 - math.hypot(x - 24, y - 22) / 34)
        return (int(200 + 55 * light), int(40 + 120 * light), int(50 + 100 * light), 255)
    return None


def box(x, y):
    if 4 <= x < 60 and 4 <= y < 60:
        border = x < 9 or x >= 55 or y < 9 or y >= 55
        return (20, 110, 40, 255) if border else (70, 200, 90, 255)
    return None


def arrow(x, y):  # 64 wide, 32 high, pointing right
    if x < 40 and 11 <= y < 21:
        return (60, 130, 240, 255)
    if x >= 40 and abs(y - 16) < (64 - x) * 0.75:
        return (60, 130, 240, 255)
    return None


def button(colour, border):
    def shade(x, y):
        rx = max(abs(x - 48) - 36, 0)
        ry = max(abs(y - 24) - 12, 0)
        d = math.hypot(rx, ry)
        if d < 10:
            return colour if d < 7.5 else border
        return None
    return shade


frames = [  # name, picture, x, y in the sheet, stored rotated
    ("star.png", picture(64, 64, star), 0, 0, False),
    ("ball.png", picture(64, 64, ball), 64, 0, False),
    ("box.png", picture(64, 64, box), 128, 0, False),
    ("arrow.png", picture(64, 32, arrow), 192, 0, True),
    ("button.png", picture(96, 48, button((250, 150, 40, 255), (140, 70, 10, 255))), 0, 64, False),
    ("button_pressed.png", picture(96, 48, button((200, 90, 20, 255), (110, 40, 0, 255))), 96, 64,
     False),
]

sheet = [0] * (W * H * 4)
entries = []
for name, pic, fx, fy, rotated in frames:
    ph, pw = len(pic), len(pic[0])
    for oy in range(ph):
        for ox in range(pw):
            # Turned 90 degrees clockwise: the picture's top-left lands at the top-right.
            sx, sy = (ph - 1 - oy, ox) if rotated else (ox, oy)
            i = ((fy + sy) * W + fx + sx) * 4
            sheet[i:i + 4] = pic[oy][ox]
    entries.append((name, fx, fy, pw, ph, rotated))

with open(os.path.join(here, "demo_sheet.png"), "wb") as f:
    f.write(png_bytes(sheet, W, H))

lines = ['<?xml version="1.0" encoding="UTF-8"?>',
         '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
         '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
         '<plist version="1.0">', "<dict>", "    <key>frames</key>", "    <dict>"]
for name, fx, fy, pw, ph, rotated in entries:
    lines += [f"        <key>{name}</key>", "        <dict>",
              f"            <key>frame</key><string>{{{{{fx},{fy}}},{{{pw},{ph}}}}}</string>",
              "            <key>offset</key><string>{0,0}</string>",
              f"            <key>rotated</key><{'true' if rotated else 'false'}/>",
              f"            <key>sourceColorRect</key><string>{{{{0,0}},{{{pw},{ph}}}}}</string>",
              f"            <key>sourceSize</key><string>{{{pw},{ph}}}</string>",
              "        </dict>"]
lines += ["    </dict>", "    <key>metadata</key>", "    <dict>",
          "        <key>format</key><integer>2</integer>",
          "        <key>textureFileName</key><string>demo_sheet.png</string>",
          f"        <key>size</key><string>{{{W},{H}}}</string>",
          "    </dict>", "</dict>", "</plist>", ""]
with open(os.path.join(here, "demo_sheet.plist"), "w") as f:
    f.write("\n".join(lines))
