#!/usr/bin/env python3
"""Writes committed PNGs again with pngfile's encoder, from their own decoded rows, so
that their pixels stay exactly the same and their layout is the one the generator writes
now (large pictures in bands). Needs no imaging library.

    tools/assets/reencode_png.py [FILE.png ...]     # every PNG under assets/ by default

Refuses any file pngfile does not read (a row filter other than 0, another bit depth,
interlacing, chunks it does not write). A file is rewritten only when its bytes change,
and only after the new bytes decode to the very rows of the old.
"""

import glob
import os
import sys

import pngfile

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(os.path.dirname(os.path.dirname(HERE)), "assets")


def reencode(path):
    with open(path, "rb") as f:
        old = f.read()
    width, height, color_type, raw = pngfile.decode(old)
    new = pngfile.encode(width, height, color_type, raw)
    if new == old:
        return False
    if pngfile.decode(new) != (width, height, color_type, raw):
        raise ValueError("the new bytes do not decode to the same rows")
    with open(path, "wb") as f:
        f.write(new)
    return True


def main(paths):
    paths = paths or sorted(glob.glob(os.path.join(ASSETS, "**", "*.png"), recursive=True))
    failed = False
    for path in paths:
        try:
            if reencode(path):
                print("rewrote %s (%d bytes)" % (os.path.relpath(path), os.path.getsize(path)))
        except ValueError as e:
            print("%s: %s" % (os.path.relpath(path), e), file=sys.stderr)
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
