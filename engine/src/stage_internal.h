#pragma once
// Engine-internal access to the stage's loop state.
#include <cstdint>

#include "stage/geometry.h"

namespace stage {

// Number of the step being run (or, between steps, of the last one run).
uint64_t currentStepNumber();

// Runs one step; `render` false skips drawing (used when a window frame runs several
// steps to catch up: only the last is drawn).
void runStageStep(bool render);

// A scene being made takes the design width the window's shape gives now (see
// Stage::setDesignResolution); returns the design size it is built for.
Size adoptWindowShape();

}  // namespace stage
