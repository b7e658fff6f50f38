#pragma once
// Pictures drawn for the narrowest screen that span the screen from edge to edge (the
// HUD's bars, the time bar, the time-over glow): on a wider screen they are made wider
// without stretching anything, so that their ends stay at the screen's edges.
#include "stage/sprite.h"

// `picture` as wide as `width`: its left half at the left, its right half at the right,
// and between them unscaled copies of its middle. The node returned has the content size
// (width, the picture's height) and takes the picture's place (position, anchor, z are
// the caller's). No wider than the picture (or a frame turned or trimmed in its sheet):
// the picture itself. `opaque`: the picture covers what lies under it wholly in its middle,
// so its pieces may overlap (no gap where they meet at any scale); a translucent one's
// pieces only meet.
stage::Node* widenPicture(stage::Sprite* picture, float width, bool opaque = true);
