#include "state/GameRandom.h"

#include <cstdlib>

#include "state/System.h"

void seedGameRandom(long seed) {
    srand48(seed);
}

// The clock in milliseconds: a different deal every launch, and the same deal again
// when the clock is set (automation runs and tests).
void seedGameRandomFromClock() {
    seedGameRandom(static_cast<long>(System::currentTimeMillis()));
}

float randomFraction() {
    // Single precision on purpose: the largest draws round up to exactly 1.
    return static_cast<float>(lrand48()) / 2147483648.0f;
}
