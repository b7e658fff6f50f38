/*
 * Keeps the scene tree: nodes own their children by reference count, sort them for drawing on
 * demand, and pass stage life, transforms and colour down to them. A child added to a running
 * parent enters at once, and leaving runs the other way, children before parent. Each node's
 * actions and scheduled calls sit in a runtime record made on first use, which the frame loop
 * drives through NodeRuntimeAccess. Callbacks may change the tree or these lists at almost every
 * step, so loops that call out usually work on copies and ask the live state again.
 */
#include "stage/node.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "draw_order.h"
#include "node_runtime.h"
#include "snapshot.h"
#include "stage/action.h"
#include "stage/render.h"
#include "stage/touch.h"
#include "stage_internal.h"
#include "step_lists.h"

namespace stage {

namespace {
// Numbers start at 1 and only rise, so among siblings of equal z the one added or reordered last
// sorts last and is drawn on top.
uint64_t nextArrival() {
    static uint64_t counter = 0;
    return ++counter;
}
size_t liveNodes = 0;
}  // namespace

size_t Node::liveCount() {
    return liveNodes;
}

Node::Node() : arrival_(nextArrival()) {
    ++liveNodes;
}

// Children that someone else still holds live on without a parent; they get no onExit or cleanup
// from here.
Node::~Node() {
    --liveNodes;
    step_lists::forget(*this);
    if (runtime_) {
        for (auto& running : runtime_->actions) running.action->stop();
        delete runtime_;
        runtime_ = nullptr;
    }
    if (!children_.empty()) noteTreeChanged();
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
}

// Made at the first action or scheduled call and kept until the node dies, so readers must test
// runtime_ for null instead of calling this.
Node::Runtime& Node::runtime() {
    if (!runtime_) runtime_ = new Runtime();
    return *runtime_;
}

Node* Node::create() {
    Node* node = new Node();
    return finishCreate(node, node->init());
}

bool Node::init() {
    return true;
}

// --- tree -------------------------------------------------------------------------

void Node::addChild(Node* child) {
    addChild(child, 0, kNoTag);
}

void Node::addChild(Node* child, int z) {
    addChild(child, z, kNoTag);
}

// A child has one parent at a time: one that already has a parent is refused and both trees stay
// as they were. With kNoTag the child keeps the tag it has.
void Node::addChild(Node* child, int z, int tag) {
    if (!child) return;
    if (child->parent_) {
        std::fprintf(stderr, "stage: addChild of a node that already has a parent\n");
        return;
    }
    child->retain();
    child->parent_ = this;
    child->z_ = z;
    if (tag != kNoTag) child->tag_ = tag;
    child->arrival_ = nextArrival();
    children_.push_back(child);
    childrenDirty_ = true;
    noteTreeChanged();
    // Last, so that onEnter finds the child fully linked, with its parent, z and tag set.
    if (running_) child->onEnter();
}

// Looks at direct children only; where several share the tag, the lowest in drawing order is
// returned.
Node* Node::getChildByTag(int tag) const {
    sortChildrenIfNeeded();
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

void Node::removeChild(Node* child, bool cleanup) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // The child leaves while it is still linked, so its onExit can reach its parent. Without
    // cleanup its actions and scheduled calls stay with it, ready for when it is added again.
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    // Find again: onExit may have changed the children.
    it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    children_.erase(it);
    child->parent_ = nullptr;
    noteTreeChanged();
    // Last, since this may be the final reference and destroy the child.
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    // Removing one child may run code that removes others, so the loop walks a copy and holds each
    // child until its turn; removeChild ignores those already gone.
    std::vector<Node*> children = children_;
    for (Node* child : children) child->retain();
    for (Node* child : children) {
        removeChild(child, cleanup);
        child->release();
    }
}

void Node::removeFromParent(bool cleanup) {
    // The parent's release may destroy this node, so nothing may touch it after this call.
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int z) {
    if (!child || child->parent_ != this) return;
    child->z_ = z;
    // A fresh arrival puts the child above its siblings of equal z, even when z itself is
    // unchanged.
    child->arrival_ = nextArrival();
    childrenDirty_ = true;
    noteTreeChanged();
}

// The replacement takes the old node's z and arrival, and so its exact place among the siblings.
// It enters before the old one leaves, and for that moment both are children.
void Node::replaceChild(Node* old, Node* replacement, bool cleanup) {
    if (!old || !replacement || old->parent_ != this || replacement->parent_) return;
    const int z = old->z_;
    const uint64_t arrival = old->arrival_;
    addChild(replacement, z, replacement->tag_);
    removeChild(old, cleanup);
    if (replacement->parent_ != this) return;  // taken away again while `old` left
    replacement->arrival_ = arrival;
    childrenDirty_ = true;
    noteTreeChanged();
}

// In drawing order, lowest first; Menu::itemAt walks it backwards to find the topmost item. It is
// the live list, so copy it before adding or removing children in a loop.
const std::vector<Node*>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return children_;
}

void Node::sortChildrenIfNeeded() const {
    if (!childrenDirty_) return;
    // By z, then arrival: children with (z, arrival) of (0, 5), (0, 7) and (-1, 9) come out as 9,
    // 5, 7.
    std::stable_sort(children_.begin(), children_.end(), [](const Node* l, const Node* r) {
        if (l->z_ != r->z_) return l->z_ < r->z_;
        return l->arrival_ < r->arrival_;
    });
    childrenDirty_ = false;
}

// --- transform ----------------------------------------------------------------------

void Node::setPosition(Vec2 p) {
    position_ = p;
}
void Node::setAnchorPoint(Vec2 a) {
    anchor_ = a;
}
void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
}
void Node::setScale(float s) {
    scaleX_ = scaleY_ = s;
}
void Node::setScaleX(float s) {
    scaleX_ = s;
}
void Node::setScaleY(float s) {
    scaleY_ = s;
}
void Node::setRotation(float degrees) {
    rotation_ = degrees;
}
void Node::setContentSize(Size s) {
    contentSize_ = s;
}

Transform Node::nodeToParentTransform() const {
    // position · rotate(clockwise) · scale · -anchor. With the anchor ignored for the
    // position, the lower-left corner sits at the position instead of the anchor.
    const float rad = rotation_ * std::numbers::pi_v<float> / 180.0f;
    const float cs = std::cos(rad), sn = std::sin(rad);
    const Vec2 ap(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height);
    // Only the placing changes when the anchor is ignored: rotation and scale still turn around
    // the anchor point.
    const Vec2 place = ignoreAnchor_ ? position_ + ap : position_;
    Transform t;
    t.a = cs * scaleX_;
    t.b = -sn * scaleX_;
    t.c = sn * scaleY_;
    t.d = cs * scaleY_;
    // Chosen so that the anchor point lands on `place`. Size 100×50, anchor (0.5, 0.5), position
    // (10, 20), rotation 90: ap is (50, 25), a = 0, b = -1, c = 1, d = 0, so tx = 10 - 25 = -15
    // and ty = 20 + 50 = 70.
    t.tx = place.x - (t.a * ap.x + t.c * ap.y);
    t.ty = place.y - (t.b * ap.x + t.d * ap.y);
    return t;
}

Transform Node::nodeToWorldTransform() const {
    Transform t = nodeToParentTransform();
    // Each ancestor goes on the left, up to the root. Nothing is cached, so the cost grows with
    // the depth.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

Transform Node::worldToNodeTransform() const {
    return nodeToWorldTransform().inverse();
}

Rect Node::getBoundingBox() const {
    // In the parent's space and from the content size alone; children that stick out do not count.
    return nodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

Vec2 Node::convertToNodeSpace(Vec2 world) const {
    return worldToNodeTransform().apply(world);
}

Vec2 Node::convertToWorldSpace(Vec2 local) const {
    return nodeToWorldTransform().apply(local);
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

// --- stage life ---------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children enter, so a child added meanwhile enters through addChild; the
    // running_ test below then keeps it from entering twice.
    running_ = true;
    step_lists::noteEntered(*this);
    sortChildrenIfNeeded();
    std::vector<RefPtr<Node>> children(children_.begin(), children_.end());
    for (auto& child : children)
        if (child->parent_ == this && !child->running_) child->onEnter();
}

void Node::onExit() {
    std::vector<RefPtr<Node>> children(children_.begin(), children_.end());
    for (auto& child : children)
        if (child->parent_ == this && child->running_) child->onExit();
    // Cleared only after the children have left, so they still see a running parent in their
    // onExit.
    running_ = false;
    step_lists::noteLeft(*this);
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAll();
    std::vector<RefPtr<Node>> children(children_.begin(), children_.end());
    for (auto& child : children) child->cleanup();
}

// --- drawing ------------------------------------------------------------------------

void Node::draw() {
    // Reached only when no subclass overrides draw, or when an override calls it;
    // NodeRuntimeAccess::drawIsDefault reads the flag.
    drawIsDefault_ = true;
}

void Node::render(RenderContext&, const Transform&) {}

void Node::visit(RenderContext& ctx, const Transform& parentWorld) {
    if (!visible_) return;
    if (effect_) {
        // Held here so that an effect replaced during its own visit lives until it returns.
        RefPtr<VisitEffect> effect = effect_;
        effect->visit(*this, ctx, parentWorld);
        return;
    }
    visitSubtree(ctx, parentWorld);
}

void Node::visitSubtree(RenderContext& ctx, const Transform& parentWorld) {
    const Transform world = parentWorld * nodeToParentTransform();
    const float savedOpacity = ctx.opacity;
    const Color3 savedColor = ctx.color;
    ctx.opacity = savedOpacity * (opacity_ / 255.0f);
    // Integer products, rounded down: 200 under a parent's 128 gives 200 * 128 / 255 = 100.
    ctx.color =
        Color3{uint8_t(savedColor.r * color_.r / 255), uint8_t(savedColor.g * color_.g / 255),
               uint8_t(savedColor.b * color_.b / 255)};
    sortChildrenIfNeeded();
    size_t i = 0;
    // Children with negative z are drawn behind the node's own picture, the others over it.
    for (; i < children_.size() && children_[i]->z_ < 0; ++i) children_[i]->visit(ctx, world);
    render(ctx, world);
    for (; i < children_.size(); ++i) children_[i]->visit(ctx, world);
    // Put back so that the siblings visited next do not inherit this node's tint.
    ctx.opacity = savedOpacity;
    ctx.color = savedColor;
}

// --- actions ------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // Listed before it starts, so an action that stops itself while starting is found. The step
    // number keeps it from moving in the step it was started in.
    runtime().actions.push_back({RefPtr<Action>(action), currentStepNumber()});
    step_lists::noteWork(*this);
    action->startWithTarget(this);
    return action;
}

void Node::stopAllActions() {
    if (!runtime_) return;
    // Taken out first: an action started from a stop() goes into the emptied list and survives.
    auto actions = std::move(runtime_->actions);
    runtime_->actions.clear();
    for (auto& running : actions) running.action->stop();
}

void Node::stopAction(Action* action) {
    if (!runtime_ || !action) return;
    auto& list = runtime_->actions;
    auto it = std::find_if(list.begin(), list.end(),
                           [action](const auto& r) { return r.action.get() == action; });
    if (it == list.end()) return;
    // The list may hold the last reference, so the action is kept alive through its stop().
    RefPtr<Action> keep = it->action;
    list.erase(it);
    keep->stop();
}

void Node::stopActionByTag(int tag) {
    if (Action* action = getActionByTag(tag)) stopAction(action);
}

Action* Node::getActionByTag(int tag) const {
    if (!runtime_) return nullptr;
    for (const auto& running : runtime_->actions)
        if (running.action->getTag() == tag) return running.action.get();
    return nullptr;
}

size_t Node::getNumberOfRunningActions() const {
    return runtime_ ? runtime_->actions.size() : 0;
}

void NodeRuntimeAccess::stepActions(Node& node, uint64_t step) {
    if (!node.runtime_ || node.runtime_->actions.empty()) return;
    // Work on a copy: an action may stop others or start new ones while it runs.
    static auto* pool = new std::vector<Node::Runtime::RunningAction>();  // never destroyed
    const Snapshot<Node::Runtime::RunningAction> snapshot(*pool, node.runtime_->actions.begin(),
                                                          node.runtime_->actions.end());
    for (size_t i = 0; i < snapshot.size(); ++i) {
        const Node::Runtime::RunningAction running = snapshot.at(i);
        auto& list = node.runtime_->actions;
        auto isThis = [&](const auto& r) { return r.action.get() == running.action.get(); };
        // Ask the live list: an action stopped and run again earlier in this step has a
        // new start step there and first moves in the next step.
        auto live = std::find_if(list.begin(), list.end(), isThis);
        if (live == list.end() || live->startedInStep >= step) continue;
        running.action->step();
        // The step may already have stopped this action, which took it off the list; looking again
        // avoids a second stop().
        if (running.action->isDone()) {
            auto& now = node.runtime_->actions;
            auto it = std::find_if(now.begin(), now.end(), isThis);
            if (it != now.end()) {
                now.erase(it);
                running.action->stop();
            }
        }
    }
}

// --- scheduling ---------------------------------------------------------------------

void Node::schedule(std::function<void(float)> fn, const std::string& key) {
    auto shared = std::make_shared<std::function<void(float)>>(std::move(fn));
    for (auto& call : runtime().calls) {
        if (call.key == key) {
            // The same key swaps the function but keeps its place in the list. A pass under way
            // skips the old function, and the new one first runs in the next pass.
            call.fn = shared;
            return;
        }
    }
    runtime().calls.push_back({key, shared});
    step_lists::noteWork(*this);
}

void Node::unschedule(const std::string& key) {
    if (!runtime_) return;
    auto& calls = runtime_->calls;
    calls.erase(
        std::remove_if(calls.begin(), calls.end(), [&](const auto& c) { return c.key == key; }),
        calls.end());
}

void Node::unscheduleAll() {
    if (runtime_) runtime_->calls.clear();
}

bool Node::isScheduled(const std::string& key) const {
    if (!runtime_) return false;
    for (const auto& call : runtime_->calls)
        if (call.key == key) return true;
    return false;
}

void NodeRuntimeAccess::runScheduledCalls(Node& node, float dt) {
    if (!node.runtime_ || node.runtime_->calls.empty()) return;
    // The functions as they stand now (their keys need no copy).
    using Call = std::shared_ptr<std::function<void(float)>>;
    static auto* pool = new std::vector<Call>();  // never destroyed
    Snapshot<Call> snapshot(*pool);
    for (const auto& call : node.runtime_->calls) snapshot.push(call.fn);
    for (size_t i = 0; i < snapshot.size(); ++i) {
        const Call fn = snapshot.at(i);
        // A call may take the node off the stage, which ends the pass. The node is read after each
        // call, so the caller must keep it alive throughout.
        if (!node.isRunning() || !node.runtime_) return;
        // Still scheduled with this very function (not unscheduled or replaced meanwhile)?
        bool current = false;
        for (const auto& now : node.runtime_->calls)
            if (now.fn == fn) current = true;
        if (current) (*fn)(dt);
    }
}

}  // namespace stage
