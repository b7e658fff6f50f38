#pragma once
// Digit labels: an atlas label showing a number, first glyph "0".
#include "stage/atlas_label.h"

class LabelAtlasNum {
  public:
    static stage::AtlasLabel* create(int value, const char* atlas, unsigned glyphWidth,
                                     unsigned glyphHeight);
};
