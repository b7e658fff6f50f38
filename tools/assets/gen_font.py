"""Bundles the game's font: WenQuanYi Micro Hei (the font the game calls
"微软雅黑"), copied from Debian's fonts-wqy-microhei with its licence, and the
asset NOTICE with the attributions.
"""

import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import sheetlib as S

FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
COPYRIGHT = "/usr/share/doc/fonts-wqy-microhei/copyright"
APACHE = "/usr/share/common-licenses/Apache-2.0"

NOTICE = """火眼金睛 (Sharp Eyes): third-party material in assets/
=======================================================

Item pictures and interface icons
---------------------------------
The item pictures of the item sheet (wupin.png) and the emoji icons drawn into
the interface pictures, backgrounds and help pages come from Twemoji
(https://github.com/jdecked/twemoji), npm package @twemoji/svg:

    Twemoji: Copyright Twitter, Inc and other contributors; carried on by
    jdecked and other contributors.
    Graphics licensed under CC-BY 4.0: https://creativecommons.org/licenses/by/4.0/
    (The npm packaging of the SVG files is MIT-licensed, Copyright 2023 Samuel Kopp;
    only the graphics are used.)

The pictures were rendered from the SVG sources, scaled and composed with other
drawing (outlines, shadows, badges) by tools/assets/. Some item pictures are drawn
for this game in tools/assets/svg/ (the three electric fans, the ballot box, the
trident); the bamboo there is Twemoji's tanabata tree with its paper wish strip and
string taken out.

Font
----
fonts/wqy-microhei.ttc is WenQuanYi Micro Hei 0.2.0-beta (文泉驿微米黑):

    Copyright 2008-2009 The WenQuanYi Project Board of Trustees,
    Qianqian Fang, mozbug; based on the Droid fonts, Copyright 2006-2008
    Google Corporation and Ascender Corp.
    Licensed under the Apache License 2.0, or GPLv3 with a font embedding
    exception. See fonts/LICENSE-wqy-microhei.txt.

The same font is used for every text drawn into the pictures.

Everything else
---------------
The remaining pictures, the digit atlases, the particle effects and all sounds
are made from scratch by the generator in tools/assets/ and belong to this game.
"""


def main():
    shutil.copyfile(FONT, S.asset_path("fonts", "wqy-microhei.ttc"))
    with open(COPYRIGHT, encoding="utf-8") as f:
        text = f.read()
    with open(APACHE, encoding="utf-8") as f:
        apache = f.read()
    with open(S.asset_path("fonts", "LICENSE-wqy-microhei.txt"), "w", encoding="utf-8",
              newline="\n") as f:
        f.write(text.rstrip("\n") + "\n\n" + "=" * 72 + "\nApache License 2.0, full text:\n\n"
                + apache)
    with open(S.asset_path("NOTICE"), "w", encoding="utf-8", newline="\n") as f:
        f.write(NOTICE)


if __name__ == "__main__":
    main()
