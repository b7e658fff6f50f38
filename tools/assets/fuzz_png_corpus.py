"""Writes the seed corpus of the banded-picture fuzz target (fuzz/corpus/png_bands/):
small pictures written in bands of a few rows the way the large sheets are, one written
as a single stream (which that reader declines), and one banded picture damaged inside
its last band. The same seed gives the same files.

    python3 tools/assets/fuzz_png_corpus.py
"""

import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pngfile  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "fuzz", "corpus",
                   "png_bands")


def pixels(rng, w, h):
    out = bytearray()
    for _ in range(w * h):
        alpha = rng.choice([0, 255, rng.randrange(256)])
        out += bytes([rng.randrange(256), rng.randrange(256), rng.randrange(256), alpha])
    return bytes(out)


def encode(rng, w, h, band_rows):
    """The picture in bands of `band_rows` rows (None: one stream), however small."""
    saved = pngfile.BANDED_FROM, pngfile.BAND_ROWS
    try:
        pngfile.BANDED_FROM = 0 if band_rows else 1 << 62
        pngfile.BAND_ROWS = band_rows or h
        return pngfile.encode(w, h, 6, pixels(rng, w, h))
    finally:
        pngfile.BANDED_FROM, pngfile.BAND_ROWS = saved


def main():
    rng = random.Random(5)
    files = {
        "banded_16x10_by4.png": encode(rng, 16, 10, 4),
        "banded_5x7_by3.png": encode(rng, 5, 7, 3),
        "banded_1x1.png": encode(rng, 1, 1, 1),
        "banded_9x8_by8.png": encode(rng, 9, 8, 8),
        "one_stream_8x8.png": encode(rng, 8, 8, None),
    }
    damaged = bytearray(encode(rng, 6, 6, 2))
    damaged[-20] ^= 0x40  # inside the last band: its chunk's checksum no longer holds
    files["banded_damaged.png"] = bytes(damaged)
    os.makedirs(OUT, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
