#pragma once
// Where an item of the round's picture is on the screen, for scripts that aim at items.
#include <optional>

#include "stage/geometry.h"

// Where a tap reaches the item with this id, in design points: its centre when its
// picture shows there on top of the others, else the nearest point where it does (its
// centre when nothing of it shows); none when the round has no such item or that point
// is off the 800-point-wide screen.
std::optional<stage::Vec2> itemCentreOnScreen(int id);
// The running round has an item with this id.
bool itemExists(int id);
