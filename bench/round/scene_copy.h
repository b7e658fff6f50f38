#pragma once
// A copy of a scene's pictures with none of its behaviour: the same sprite frames, label
// textures and atlas numbers at the same places, turns, scales, opacities, colours and
// z-orders, under plain nodes. No actions, no per-frame calls, no touches. A particle
// system is copied as its particles of the moment, drawn every frame as they are.
#include "stage/scene.h"

namespace bench {

stage::Scene* copyPictures(const stage::Node& root);

// Nodes in the subtree that draw something (sprites, labels, atlas numbers, particles).
int countDrawingNodes(const stage::Node& root);

}  // namespace bench
