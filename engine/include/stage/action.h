#pragma once
// Actions change a node over time. Time is counted in whole steps of 1/60 s:
//
//   - An interval action of duration d lasts n = max(1, round(d × 60)) steps. It is
//     advanced once in every step after the one in which it was started (an action run
//     from a touch handler or from draw() first moves in the next step) and reaches its
//     end value exactly in its n-th step, where it is done and removed. A 0.7 s action
//     started during step k is done in step k + 42, every run.
//   - An instant action (call-back, show, hide, place, remove) takes effect in the first
//     step in which it is advanced: run on its own, or first in a sequence, that is the
//     step after it was started ("a zero-length action takes effect on the next step").
//   - Inside a sequence, instant actions that follow an action run in the same step in
//     which that action ended: Sequence(MoveBy 0.5 s, CallFuncN) started in step k moves
//     for 30 steps and calls back in step k + 30. A sequence lasts the sum of its parts'
//     steps (at least 1); a spawn the longest part's.
#include <functional>
#include <initializer_list>
#include <vector>

#include "stage/geometry.h"
#include "stage/ref.h"

namespace stage {

class Node;

class Action : public Ref {
  public:
    virtual void startWithTarget(Node* target);
    // Advances by one step. Returns nothing; query isDone() afterwards.
    virtual void step() = 0;
    virtual bool isDone() const = 0;
    virtual void stop();
    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

  protected:
    Node* target_ = nullptr;  // not retained: the node owns its running actions
    int tag_ = -1;
};

class FiniteTimeAction : public Action {
  public:
    // Length in steps (0 for instant actions).
    virtual int steps() const = 0;
    float getDuration() const { return float(steps()) / 60.0f; }
};

// Action with a duration; subclasses implement update(t) with t in 0..1.
class IntervalAction : public FiniteTimeAction {
  public:
    bool initWithDuration(float seconds);
    void startWithTarget(Node* target) override;
    void step() override;
    bool isDone() const override { return elapsed_ >= steps_; }
    int steps() const override { return steps_; }
    // Sets the state at fraction t of the action (0 = start, 1 = end).
    virtual void update(float t) = 0;
    int elapsedSteps() const { return elapsed_; }

    static int stepsFor(float seconds);

  protected:
    int steps_ = 1;
    int elapsed_ = 0;
};

class InstantAction : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    void step() override;
    bool isDone() const override { return done_; }
    int steps() const override { return 0; }
    virtual void execute() = 0;

  protected:
    bool done_ = false;
};

class MoveTo : public IntervalAction {
  public:
    static MoveTo* create(float seconds, Vec2 to);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    Vec2 start_, end_;
};

class MoveBy : public IntervalAction {
  public:
    static MoveBy* create(float seconds, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    Vec2 start_, delta_;
};

class RotateBy : public IntervalAction {
  public:
    static RotateBy* create(float seconds, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    float start_ = 0, delta_ = 0;
};

class RotateTo : public IntervalAction {
  public:
    static RotateTo* create(float seconds, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    float start_ = 0, end_ = 0;
};

class ScaleTo : public IntervalAction {
  public:
    static ScaleTo* create(float seconds, float scale);
    static ScaleTo* create(float seconds, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
};

class ScaleBy : public ScaleTo {
  public:
    static ScaleBy* create(float seconds, float scale);
    static ScaleBy* create(float seconds, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;

  protected:
    float byX_ = 1, byY_ = 1;
};

class FadeTo : public IntervalAction {
  public:
    static FadeTo* create(float seconds, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    uint8_t from_ = 255, to_ = 255;
};

class FadeOut : public FadeTo {
  public:
    static FadeOut* create(float seconds);
};

class FadeIn : public FadeTo {
  public:
    static FadeIn* create(float seconds);
};

class DelayTime : public IntervalAction {
  public:
    static DelayTime* create(float seconds);
    void update(float) override {}
};

// Runs its actions one after the other.
class Sequence : public IntervalAction {
  public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void step() override;
    bool isDone() const override;
    int steps() const override;
    void update(float) override {}
    void stop() override;

  protected:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    size_t current_ = 0;
    bool finished_ = false;
};

// Runs its actions together; done when the longest is.
class Spawn : public IntervalAction {
  public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void step() override;
    bool isDone() const override;
    int steps() const override;
    void update(float) override {}
    void stop() override;

  protected:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
};

// Restarts its action each time it ends; never done.
class RepeatForever : public Action {
  public:
    static RepeatForever* create(IntervalAction* action);
    void startWithTarget(Node* target) override;
    void step() override;
    bool isDone() const override { return false; }
    void stop() override;

  protected:
    RefPtr<IntervalAction> inner_;
};

// Calls back with the node the action runs on.
class CallFuncN : public InstantAction {
  public:
    static CallFuncN* create(std::function<void(Node*)> fn);
    template <class T>
    static CallFuncN* create(T* target, void (T::*method)(Node*)) {
        return create([target, method](Node* n) { (target->*method)(n); });
    }
    void execute() override;

  protected:
    std::function<void(Node*)> fn_;
};

class Show : public InstantAction {
  public:
    static Show* create();
    void execute() override;
};

class Hide : public InstantAction {
  public:
    static Hide* create();
    void execute() override;
};

class Place : public InstantAction {
  public:
    static Place* create(Vec2 position);
    void execute() override;

  protected:
    Vec2 position_;
};

// Removes the node from its parent with clean-up.
class RemoveSelf : public InstantAction {
  public:
    static RemoveSelf* create();
    void execute() override;
};

}  // namespace stage
