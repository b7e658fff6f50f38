/*
 * Prints the value in decimal without padding and builds the atlas label from that text, so 7
 * gives one glyph and 120 three.
 */
#include "widgets/LabelAtlasNum.h"

#include <cstdio>

stage::AtlasLabel* LabelAtlasNum::create(int value, const char* atlas, unsigned glyphWidth,
                                         unsigned glyphHeight) {
    char text[16];
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
    return stage::AtlasLabel::create(text, atlas, static_cast<int>(glyphWidth),
                                     static_cast<int>(glyphHeight), '0');
}
