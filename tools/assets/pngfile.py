"""PNG files written and read by hand, with zlib alone (no imaging library needed).

Every row is written with filter type 0, so the encoding is simple and stable and the
same pixels always give the same bytes.

A large picture's pixel data is written in bands of BAND_ROWS rows: each band ends with
a full flush of the deflate stream (byte-aligned, the dictionary forgotten) and sits in an
IDAT chunk of its own, the first also holding the zlib header, the last the stream's
adler32. Any PNG reader still reads one stream (IDAT chunks are concatenated); the game's
own reader inflates the bands side by side on several threads. The private chunk
LAYOUT_CHUNK, before the first IDAT, says how many rows a band holds (a 4-byte big-endian
count), so that reader never guesses.
"""

import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"
# Ancillary, private, unsafe to copy: an editor that rewrites the pixel data drops it.
LAYOUT_CHUNK = b"baND"
BAND_ROWS = 64
# Pictures whose decoded pixels reach this many bytes are written in bands; smaller ones
# decode too quickly for threads to pay off and keep one stream.
BANDED_FROM = 1 << 20

CHANNELS = {0: 1, 2: 3, 4: 2, 6: 4}  # colour type -> channels at 8 bits


def _chunk(tag, payload):
    body = tag + payload
    return struct.pack(">I", len(payload)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def encode(width, height, color_type, raw):
    """The PNG of 8-bit rows `raw` (top to bottom, no filter bytes) of `color_type`."""
    channels = CHANNELS[color_type]
    stride = width * channels
    if len(raw) != stride * height:
        raise ValueError("%d bytes are not %d rows of %d" % (len(raw), height, stride))
    banded = stride * height >= BANDED_FROM
    band_rows = BAND_ROWS if banded else height
    comp = zlib.compressobj(9, zlib.DEFLATED, 15, 9, zlib.Z_DEFAULT_STRATEGY)
    bands = []
    for first in range(0, height, band_rows):
        last = min(first + band_rows, height)
        rows = bytearray()
        for y in range(first, last):
            rows.append(0)
            rows += raw[y * stride:(y + 1) * stride]
        data = comp.compress(bytes(rows))
        data += comp.flush(zlib.Z_FULL_FLUSH if last < height else zlib.Z_FINISH)
        bands.append(data)
    ihdr = struct.pack(">IIBBBBB", width, height, 8, color_type, 0, 0, 0)
    out = SIGNATURE + _chunk(b"IHDR", ihdr)
    if banded:
        out += _chunk(LAYOUT_CHUNK, struct.pack(">I", band_rows))
    for data in bands:
        out += _chunk(b"IDAT", data)
    return out + _chunk(b"IEND", b"")


def decode(data):
    """(width, height, colour type, rows without filter bytes) of a PNG of 8-bit rows that
    all use filter type 0, as this module writes them. Raises ValueError for any other."""
    if data[:8] != SIGNATURE:
        raise ValueError("not a PNG")
    at = 8
    header = None
    idat = bytearray()
    while at + 12 <= len(data):
        length, tag = struct.unpack(">I4s", data[at:at + 8])
        payload = data[at + 8:at + 8 + length]
        (crc,) = struct.unpack(">I", data[at + 8 + length:at + 12 + length])
        if len(payload) != length or zlib.crc32(tag + payload) & 0xFFFFFFFF != crc:
            raise ValueError("chunk %r is damaged" % tag)
        if tag == b"IHDR":
            header = struct.unpack(">IIBBBBB", payload)
        elif tag == b"IDAT":
            idat += payload
        elif tag == b"IEND":
            break
        elif tag != LAYOUT_CHUNK:
            raise ValueError("chunk %r is not one written here" % tag)
        at += 12 + length
    if header is None:
        raise ValueError("no IHDR")
    width, height, depth, color_type, compression, filtering, interlace = header
    if depth != 8 or color_type not in CHANNELS or compression or filtering or interlace:
        raise ValueError("not 8-bit, plain, non-interlaced rows")
    stride = width * CHANNELS[color_type]
    rows = zlib.decompress(bytes(idat))
    if len(rows) != (stride + 1) * height:
        raise ValueError("the pixel data holds %d bytes, not %d" % (len(rows), (stride + 1) * height))
    raw = bytearray()
    for y in range(height):
        start = y * (stride + 1)
        if rows[start] != 0:
            raise ValueError("row %d uses filter type %d" % (y, rows[start]))
        raw += rows[start + 1:start + 1 + stride]
    return width, height, color_type, bytes(raw)
