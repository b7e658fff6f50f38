#include "stage/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "stage/action.h"
#include "stage/render.h"
#include "stage/stage.h"

namespace stage {

namespace {

constexpr const char* kAnimationKey = "stage.scroll_view.animation";

bool shownOnStage(const Node* node) {
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return node->isRunning();
}

// Every menu in the subtree, depth first.
void collectMenus(Node* node, std::vector<Menu*>& out) {
    for (Node* child : node->getChildren()) {
        if (auto* menu = dynamic_cast<Menu*>(child)) out.push_back(menu);
        collectMenus(child, out);
    }
}

}  // namespace

ScrollView* ScrollView::create(Size viewSize, Node* container) {
    return createObject<ScrollView>(viewSize, container);
}

bool ScrollView::init(Size viewSize, Node* container) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0, 0));
    setContentSize(viewSize);
    setContainer(container ? container : Node::create());
    return true;
}

void ScrollView::setContainer(Node* container) {
    if (!container || container == container_) return;
    if (container_) removeChild(container_, true);
    container_ = container;
    container_->setIgnoreAnchorPointForPosition(true);
    container_->setPosition(Vec2(0, 0));
    addChild(container_);
}

void ScrollView::setViewSize(Size size) {
    setContentSize(size);
    applyOffset(getContentOffset());
}

void ScrollView::setScrollContentSize(Size size) {
    container_->setContentSize(size);
    applyOffset(getContentOffset());
}

Size ScrollView::getScrollContentSize() const {
    return container_->getContentSize();
}

// The container's lowest offset shows its top end... its highest (0) its bottom end. A
// container shorter than the view sits at the view's top.
Vec2 ScrollView::minContainerOffset() const {
    const Size view = getViewSize();
    const Size content = getScrollContentSize();
    return Vec2(std::min(0.0f, view.width - content.width * container_->getScaleX()),
                view.height - content.height * container_->getScaleY());
}

Vec2 ScrollView::maxContainerOffset() const {
    return Vec2(0, std::max(0.0f, minContainerOffset().y));
}

Vec2 ScrollView::getContentOffset() const {
    return container_->getPosition();
}

void ScrollView::applyOffset(Vec2 offset) {
    const Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    const Vec2 clamped(std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y));
    if (clamped == container_->getPosition()) return;
    container_->setPosition(clamped);
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

void ScrollView::setContentOffset(Vec2 offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, 0.15f);
        return;
    }
    animSteps_ = 0;
    applyOffset(offset);
}

// The move advances once per step from the next step on, like an action, and lands on
// the clamped target in its last step. Set before the view is on the stage, it starts
// when the view enters.
void ScrollView::setContentOffsetInDuration(Vec2 offset, float seconds) {
    animFrom_ = getContentOffset();
    animTo_ = offset;
    animSteps_ = IntervalAction::stepsFor(seconds);
    animElapsed_ = 0;
}

void ScrollView::stepAnimation() {
    if (animSteps_ <= 0 || dragging_) return;
    ++animElapsed_;
    const float t = float(animElapsed_) / float(animSteps_);
    applyOffset(animFrom_ + (animTo_ - animFrom_) * t);
    if (animElapsed_ >= animSteps_) animSteps_ = 0;
}

void ScrollView::onEnter() {
    Node::onEnter();
    schedule([this](float) { stepAnimation(); }, kAnimationKey);
    TouchDispatcher::instance().addTargetedDelegate(this, kTouchPriority, false);
}

void ScrollView::onExit() {
    TouchDispatcher::instance().removeDelegate(this);
    unschedule(kAnimationKey);
    dragging_ = touchInside_ = false;
    Node::onExit();
}

void ScrollView::visit(RenderContext& ctx, const Transform& parentWorld) {
    if (!isVisible()) return;
    const Transform world = parentWorld * nodeToParentTransform();
    const Size view = getViewSize();
    ctx.pushClip(world.applyToRect(Rect(0, 0, view.width, view.height)));
    Node::visit(ctx, parentWorld);
    ctx.popClip();
}

bool ScrollView::touchBegan(Touch* touch) {
    dragging_ = touchInside_ = false;
    if (!shownOnStage(this)) return false;
    const Vec2 p = convertTouchToNodeSpace(touch);
    const Size view = getViewSize();
    if (!Rect(0, 0, view.width, view.height).containsPoint(p)) return false;
    touchInside_ = true;
    touchStart_ = p;
    offsetAtTouch_ = getContentOffset();
    animSteps_ = 0;  // the finger takes over from a running move
    return true;
}

void ScrollView::touchMoved(Touch* touch) {
    if (!touchInside_) return;
    const Vec2 p = convertTouchToNodeSpace(touch);
    if (!dragging_) {
        if ((p - touchStart_).length() <= kDragThreshold) return;
        dragging_ = true;
        cancelPressesInside(touch);
    }
    // Vertical only: the container follows the finger's height since it went down.
    applyOffset(Vec2(offsetAtTouch_.x, offsetAtTouch_.y + (p.y - touchStart_.y)));
}

void ScrollView::touchEnded(Touch*) {
    dragging_ = touchInside_ = false;
}

void ScrollView::touchCancelled(Touch*) {
    dragging_ = touchInside_ = false;
}

// A drag is not a tap: the buttons inside let go of the press without firing.
void ScrollView::cancelPressesInside(Touch* touch) {
    std::vector<Menu*> menus;
    collectMenus(container_, menus);
    for (Menu* menu : menus) menu->touchCancelled(touch);
}

}  // namespace stage
