// Actions that take effect at once: call-backs, show, hide, place, remove.
#include "stage/action.h"
#include "stage/node.h"

namespace stage {

namespace {
// The object comes back autoreleased, so a caller that wants it beyond the next drain of the
// release pool must retain it.
template <class T>
T* makeInstant() {
    T* action = new T();
    action->autorelease();
    return action;
}
}  // namespace

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    CallFuncN* a = makeInstant<CallFuncN>();
    a->fn_ = std::move(fn);
    return a;
}

void CallFuncN::execute() {
    if (!fn_ || !target_) return;
    RefPtr<Node> keep(target_);  // the call-back may remove the node
    // Removing the node may also drop the last other reference to this action, which would destroy
    // fn_ while it is still running.
    RefPtr<Action> self(this);
    fn_(keep.get());
}

Show* Show::create() {
    return makeInstant<Show>();
}
void Show::execute() {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() {
    return makeInstant<Hide>();
}
void Hide::execute() {
    if (target_) target_->setVisible(false);
}

Place* Place::create(Vec2 position) {
    Place* a = makeInstant<Place>();
    a->position_ = position;
    return a;
}
void Place::execute() {
    if (target_) target_->setPosition(position_);
}

RemoveSelf* RemoveSelf::create() {
    return makeInstant<RemoveSelf>();
}
void RemoveSelf::execute() {
    if (!target_) return;
    // Removal may release the last other reference to the node, so this one keeps it alive until
    // removeFromParent has returned.
    RefPtr<Node> keep(target_);
    keep->removeFromParent(true);
}

}  // namespace stage
