#!/usr/bin/env python3
"""Writes the small sheet fixtures the engine tests read (pure Python, zlib only).

fixture_sheet.png (64 x 32) holds:
  plain    16 x 8 at (0, 0): quadrants red (top left), green (top right),
           blue (bottom left), white (bottom right)
  turned   the same picture stored turned 90 degrees clockwise, 8 x 16 at (16, 0)
  trimmed  8 x 8 yellow at (32, 0), cut from a 16 x 16 picture, offset (2, -2)
The two plists describe the same frames in sheet formats 2 and 3.
"""
import os
import struct
import zlib

here = os.path.dirname(os.path.abspath(__file__))
W, H = 64, 32
RED, GREEN, BLUE, WHITE = (255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255), (255, 255, 255, 255)
YELLOW = (255, 255, 0, 255)


def png(pixels, w, h):
    raw = b"".join(b"\x00" + bytes(c for p in pixels[y * w:(y + 1) * w] for c in p) for y in range(h))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def quadrant(x, y):  # 16 x 8, y from the top
    if y < 4:
        return RED if x < 8 else GREEN
    return BLUE if x < 8 else WHITE


sheet = [(0, 0, 0, 0)] * (W * H)
for oy in range(8):
    for ox in range(16):
        sheet[oy * W + ox] = quadrant(ox, oy)
        sx, sy = 7 - oy, ox  # turned clockwise: top left goes to top right
        sheet[sy * W + 16 + sx] = quadrant(ox, oy)
for y in range(8):
    for x in range(8):
        sheet[y * W + 32 + x] = YELLOW

with open(os.path.join(here, "fixture_sheet.png"), "wb") as f:
    f.write(png(sheet, W, H))

# A lone 4 x 2 picture for loading by file name: left half red, right half blue.
lone = [RED, RED, BLUE, BLUE] * 2
with open(os.path.join(here, "lone.png"), "wb") as f:
    f.write(png(lone, 4, 2))

HEAD = ('<?xml version="1.0" encoding="UTF-8"?>\n'
        '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
        '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n<plist version="1.0">\n<dict>\n')


def frame2(name, x, y, w, h, rotated, offset, source):
    return (f"  <key>{name}</key>\n  <dict>\n"
            f"    <key>frame</key><string>{{{{{x},{y}}},{{{w},{h}}}}}</string>\n"
            f"    <key>offset</key><string>{{{offset[0]},{offset[1]}}}</string>\n"
            f"    <key>rotated</key><{'true' if rotated else 'false'}/>\n"
            f"    <key>sourceColorRect</key><string>{{{{0,0}},{{{w},{h}}}}}</string>\n"
            f"    <key>sourceSize</key><string>{{{source[0]},{source[1]}}}</string>\n  </dict>\n")


def frame3(name, x, y, w, h, rotated, offset, source, aliases=()):
    alias_xml = "".join(f"<string>{a}</string>" for a in aliases)
    return (f"  <key>{name}</key>\n  <dict>\n"
            f"    <key>aliases</key><array>{alias_xml}</array>\n"
            f"    <key>spriteOffset</key><string>{{{offset[0]},{offset[1]}}}</string>\n"
            f"    <key>spriteSize</key><string>{{{w},{h}}}</string>\n"
            f"    <key>spriteSourceSize</key><string>{{{source[0]},{source[1]}}}</string>\n"
            f"    <key>textureRect</key><string>{{{{{x},{y}}},{{{w},{h}}}}}</string>\n"
            f"    <key>textureRotated</key><{'true' if rotated else 'false'}/>\n  </dict>\n")


def sheet_plist(fmt, frames, texture_key):
    body = HEAD + "<key>frames</key>\n<dict>\n" + "".join(frames) + "</dict>\n"
    body += ("<key>metadata</key>\n<dict>\n"
             f"  <key>format</key><integer>{fmt}</integer>\n"
             f"  <key>{texture_key}</key><string>fixture_sheet.png</string>\n"
             "  <key>size</key><string>{64,32}</string>\n</dict>\n</dict>\n</plist>\n")
    return body


with open(os.path.join(here, "sheet_format2.plist"), "w") as f:
    f.write(sheet_plist(2, [
        frame2("f2_plain.png", 0, 0, 16, 8, False, (0, 0), (16, 8)),
        frame2("f2_turned.png", 16, 0, 16, 8, True, (0, 0), (16, 8)),
        frame2("f2_trimmed.png", 32, 0, 8, 8, False, (2, -2), (16, 16)),
    ], "textureFileName"))

with open(os.path.join(here, "sheet_format3.plist"), "w") as f:
    f.write(sheet_plist(3, [
        frame3("f3_plain.png", 0, 0, 16, 8, False, (0, 0), (16, 8), ["f3_alias.png"]),
        frame3("f3_turned.png", 16, 0, 16, 8, True, (0, 0), (16, 8)),
        frame3("f3_trimmed.png", 32, 0, 8, 8, False, (2, -2), (16, 16)),
    ], "realTextureFileName"))
