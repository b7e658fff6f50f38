#pragma once
// One finger in design points (origin bottom left); the mouse's left button on desktop.
//
// Targeted delegates register with a priority and a swallow flag. For each touch that
// begins, delegates are asked in order of priority (lower number first) and, among equal
// priorities, the one whose node is drawn on top first. touchBegan returns whether the
// delegate claims the touch; only claimers get moved, ended and cancelled. A swallowing
// claimer hides the touch from the delegates after it. Adding or removing delegates
// while a touch is being dispatched is safe: removals take effect at once (a removed
// delegate is not called again), additions from the next touch on.
#include <vector>

#include "stage/geometry.h"

namespace stage {

class Node;

class Touch {
  public:
    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }

    // Used by the dispatcher.
    void setTouchInfo(int id, Vec2 location, bool starting);

  private:
    int id_ = 0;
    Vec2 location_, previous_, start_;
};

class TouchDelegate {
  public:
    virtual ~TouchDelegate();
    virtual bool touchBegan(Touch*) { return false; }
    virtual void touchMoved(Touch*) {}
    virtual void touchEnded(Touch*) {}
    virtual void touchCancelled(Touch*) {}
    // The node whose place in the drawing order breaks priority ties (default: this
    // object when it is a Node, else none, which counts as drawn below every node).
    virtual Node* touchOrderNode();
};

class TouchDispatcher {
  public:
    static TouchDispatcher& instance();
    // Registering again changes priority and swallowing.
    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallows);
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    bool isRegistered(const TouchDelegate* delegate) const;

    void setDispatchEnabled(bool enabled);
    bool isDispatchEnabled() const;

    // Entry points for the stage's input queue (design points).
    void touchBegan(Vec2 location);
    void touchMoved(Vec2 location);
    void touchEnded(Vec2 location);
    void touchCancelled();
    bool isTouchActive() const;
};

}  // namespace stage
