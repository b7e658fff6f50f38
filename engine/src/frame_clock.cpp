#include "frame_clock.h"

namespace stage {

int FrameClock::advance(double elapsedSeconds) {
    if (elapsedSeconds > 0) accumulated_ += elapsedSeconds;
    // A hair of tolerance so that frames of exactly 1/120 s make a step every second
    // frame despite rounding.
    constexpr double kTolerance = 1e-9;
    int steps = 0;
    while (accumulated_ + kTolerance >= step_ && steps < maxSteps_) {
        accumulated_ -= step_;
        ++steps;
    }
    if (steps == maxSteps_ && accumulated_ >= step_) accumulated_ = 0;
    if (accumulated_ < 0) accumulated_ = 0;
    return steps;
}

int FrameClock::millisecondsToNextStep() const {
    const double left = step_ - accumulated_;
    return left > 0 ? int(left * 1000.0) : 0;
}

}  // namespace stage
