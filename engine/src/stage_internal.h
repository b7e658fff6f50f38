#pragma once
// Engine-internal access to the stage's loop state.
#include <cstdint>

namespace stage {

// Number of the step being run (or, between steps, of the last one run).
uint64_t currentStepNumber();

// Runs one step; `render` false skips drawing (used when a window frame runs several
// steps to catch up: only the last is drawn).
void runStageStep(bool render);

}  // namespace stage
