// Base actions and the timing rules of action.h: whole steps of 1/60 s.
#include "stage/action.h"

#include <algorithm>
#include <cmath>

#include "stage/node.h"

namespace stage {

void Action::startWithTarget(Node* target) {
    target_ = target;
}

void Action::stop() {
    target_ = nullptr;
}

int IntervalAction::stepsFor(float seconds) {
    return std::max(1, int(std::lround(double(seconds) * 60.0)));
}

bool IntervalAction::initWithDuration(float seconds) {
    steps_ = stepsFor(seconds);
    return true;
}

void IntervalAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
}

void IntervalAction::step() {
    if (elapsed_ >= steps_) return;
    ++elapsed_;
    // The last step lands exactly on 1 so end values are exact.
    update(elapsed_ >= steps_ ? 1.0f : float(elapsed_) / float(steps_));
}

void InstantAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void InstantAction::step() {
    if (done_) return;
    done_ = true;
    execute();
}

}  // namespace stage
