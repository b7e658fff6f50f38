#pragma once
// Where an item of the round's picture is on the screen, for scripts that aim at items.
#include <optional>

#include "stage/geometry.h"

// The centre of the item with this id in design points, when the round has such an item
// and its centre lies on the 800-point-wide screen; none otherwise.
std::optional<stage::Vec2> itemCentreOnScreen(int id);
// The running round has an item with this id.
bool itemExists(int id);
