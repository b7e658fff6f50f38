// Moves, turns, scales, fades and delays.
#include <cmath>

#include "stage/action.h"
#include "stage/node.h"

namespace stage {

namespace {
// The duration becomes whole steps, at least one: 0.5 s gives 30 steps, and 0 s still takes one
// step.
template <class T>
T* makeInterval(float seconds) {
    T* action = new T();
    action->initWithDuration(seconds);
    action->autorelease();
    return action;
}
float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
}  // namespace

MoveTo* MoveTo::create(float seconds, Vec2 to) {
    MoveTo* a = makeInterval<MoveTo>(seconds);
    a->end_ = to;
    return a;
}
void MoveTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // The start is read when the action starts, not when it is created, so in a sequence the move
    // begins where the part before it left the node.
    start_ = target->getPosition();
}
// Action::stop clears target_, so an update after that changes nothing.
void MoveTo::update(float t) {
    if (target_) target_->setPosition(lerp(start_.x, end_.x, t), lerp(start_.y, end_.y, t));
}

MoveBy* MoveBy::create(float seconds, Vec2 delta) {
    MoveBy* a = makeInterval<MoveBy>(seconds);
    a->delta_ = delta;
    return a;
}
void MoveBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->getPosition();
}
// The position is set from start_ rather than added to, so rounding does not build up, but
// position changes made by others during the move are overwritten. Under RepeatForever each round
// starts from where the last one ended.
void MoveBy::update(float t) {
    if (target_) target_->setPosition(start_ + delta_ * t);
}

RotateBy* RotateBy::create(float seconds, float degrees) {
    RotateBy* a = makeInterval<RotateBy>(seconds);
    a->delta_ = degrees;
    return a;
}
void RotateBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->getRotation();
}
void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

RotateTo* RotateTo::create(float seconds, float degrees) {
    RotateTo* a = makeInterval<RotateTo>(seconds);
    a->end_ = degrees;
    return a;
}
void RotateTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // Turn the short way round: the start is moved by whole turns to within 180° of
    // the end.
    start_ = target->getRotation();
    // fmod keeps the sign, so diff lies between -360 and 360 and one correction is enough. From
    // 350 to 10, diff is -340, becomes 20, and start_ becomes -10: the node turns 20° forward.
    float diff = std::fmod(end_ - start_, 360.0f);
    if (diff > 180) diff -= 360;
    if (diff < -180) diff += 360;
    start_ = end_ - diff;
}
void RotateTo::update(float t) {
    if (target_) target_->setRotation(lerp(start_, end_, t));
}

ScaleTo* ScaleTo::create(float seconds, float scale) {
    return create(seconds, scale, scale);
}
ScaleTo* ScaleTo::create(float seconds, float scaleX, float scaleY) {
    ScaleTo* a = makeInterval<ScaleTo>(seconds);
    a->endX_ = scaleX;
    a->endY_ = scaleY;
    return a;
}
void ScaleTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}
void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScaleX(lerp(startX_, endX_, t));
    target_->setScaleY(lerp(startY_, endY_, t));
}

ScaleBy* ScaleBy::create(float seconds, float scale) {
    return create(seconds, scale, scale);
}
ScaleBy* ScaleBy::create(float seconds, float scaleX, float scaleY) {
    ScaleBy* a = makeInterval<ScaleBy>(seconds);
    a->byX_ = scaleX;
    a->byY_ = scaleY;
    return a;
}
// The base call must come first because it reads the start scales multiplied here. A node at scale
// 2 with a factor of 1.5 ends at 3, and a repeated round would go on to 4.5.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
}

FadeTo* FadeTo::create(float seconds, uint8_t opacity) {
    FadeTo* a = makeInterval<FadeTo>(seconds);
    a->to_ = opacity;
    return a;
}
void FadeTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    from_ = target->getOpacity();
}
void FadeTo::update(float t) {
    // Rounds to the nearest value instead of cutting off: halfway from 255 to 0 is 127.5, which
    // gives 128.
    if (target_) target_->setOpacity(uint8_t(std::lround(lerp(from_, to_, t))));
}

FadeOut* FadeOut::create(float seconds) {
    FadeOut* a = makeInterval<FadeOut>(seconds);
    a->to_ = 0;
    return a;
}

FadeIn* FadeIn::create(float seconds) {
    FadeIn* a = makeInterval<FadeIn>(seconds);
    a->to_ = 255;
    return a;
}

// Changes nothing on the node; it only takes up its steps, at least one even for a delay of 0 s.
DelayTime* DelayTime::create(float seconds) {
    return makeInterval<DelayTime>(seconds);
}

}  // namespace stage
