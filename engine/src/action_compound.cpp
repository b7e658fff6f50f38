// Sequences, spawns and endless repeats. See action.h for how their steps add up.
#include <algorithm>

#include "stage/action.h"
#include "stage/node.h"

namespace stage {

namespace {
bool isInstant(const FiniteTimeAction* a) {
    return a->steps() == 0;
}
}  // namespace

// --- Sequence -----------------------------------------------------------------------

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createObject<Sequence>(actions);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    for (FiniteTimeAction* a : actions)
        if (a) actions_.emplace_back(a);
    steps_ = steps();
    return true;
}

int Sequence::steps() const {
    int total = 0;
    for (const auto& a : actions_) total += a->steps();
    return std::max(1, total);
}

void Sequence::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    current_ = 0;
    finished_ = actions_.empty();
    if (!finished_) actions_[0]->startWithTarget(target);
}

void Sequence::step() {
    if (finished_) return;
    // Instant parts run as soon as they are reached; one interval part advances per
    // step, and the instants right after it run in the step in which it ends.
    bool advanced = false;
    while (current_ < actions_.size()) {
        FiniteTimeAction* a = actions_[current_].get();
        if (!isInstant(a)) {
            if (advanced) break;
            a->step();
            advanced = true;
        } else {
            a->step();
        }
        if (!target_) {  // a call-back stopped this sequence (e.g. removed the node)
            finished_ = true;
            return;
        }
        if (!a->isDone()) break;
        if (++current_ < actions_.size()) actions_[current_]->startWithTarget(target_);
    }
    ++elapsed_;
    if (current_ >= actions_.size()) finished_ = true;
}

bool Sequence::isDone() const {
    return finished_;
}

void Sequence::stop() {
    if (!finished_ && current_ < actions_.size()) actions_[current_]->stop();
    IntervalAction::stop();
}

// --- Spawn --------------------------------------------------------------------------

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return createObject<Spawn>(actions);
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    for (FiniteTimeAction* a : actions)
        if (a) actions_.emplace_back(a);
    steps_ = steps();
    return true;
}

int Spawn::steps() const {
    int longest = 0;
    for (const auto& a : actions_) longest = std::max(longest, a->steps());
    return std::max(1, longest);
}

void Spawn::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    for (auto& a : actions_) a->startWithTarget(target);
}

void Spawn::step() {
    for (auto& a : actions_)
        if (!a->isDone()) a->step();
    ++elapsed_;
}

bool Spawn::isDone() const {
    if (actions_.empty()) return elapsed_ >= 1;
    for (const auto& a : actions_)
        if (!a->isDone()) return false;
    return true;
}

void Spawn::stop() {
    for (auto& a : actions_)
        if (!a->isDone()) a->stop();
    IntervalAction::stop();
}

// --- RepeatForever ------------------------------------------------------------------

RepeatForever* RepeatForever::create(IntervalAction* action) {
    if (!action) return nullptr;
    auto* repeat = new RepeatForever();
    repeat->inner_ = action;
    repeat->autorelease();
    return repeat;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::step() {
    if (!target_) return;
    inner_->step();
    // Restart in the step in which the round ended, so every round lasts exactly as
    // many steps as the inner action.
    if (inner_->isDone() && target_) inner_->startWithTarget(target_);
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

}  // namespace stage
