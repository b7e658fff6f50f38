#pragma once
// A vertical scroll view: shows the part of its container that lies inside the view
// rectangle (its content size), clipped. The finger drags the container up and down
// within [view height − content height, 0] for the offset's y (x stays 0). Buttons
// inside work; once the finger has moved more than a few points the touch becomes a
// drag and no button is pressed. The view claims touches that begin inside it at a
// priority just before menus so that it can tell taps from drags.
#include "stage/menu.h"
#include "stage/node.h"
#include "stage/touch.h"

namespace stage {

class ScrollView;

class ScrollViewDelegate {
  public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view) = 0;
    virtual void scrollViewDidZoom(ScrollView* view) = 0;
};

class ScrollView : public Node, public TouchDelegate {
  public:
    // container may be null (an empty node is made). viewSize is the visible size.
    static ScrollView* create(Size viewSize, Node* container = nullptr);
    bool init(Size viewSize, Node* container);

    Node* getContainer() const { return container_; }
    void setContainer(Node* container);
    void setViewSize(Size size);
    Size getViewSize() const { return getContentSize(); }
    // Size of what scrolls; sets the container's content size.
    void setScrollContentSize(Size size);
    Size getScrollContentSize() const;

    // The container's position relative to the view. Clamped to the scroll range.
    void setContentOffset(Vec2 offset, bool animated = false);
    void setContentOffsetInDuration(Vec2 offset, float seconds);
    Vec2 getContentOffset() const;
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;

    void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }
    bool isDragging() const { return dragging_; }

    void onEnter() override;
    void onExit() override;
    void visit(RenderContext& ctx, const Transform& parentWorld) override;

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;

    // A finger that moves farther than this (points) from where it went down drags.
    static constexpr float kDragThreshold = 8.0f;
    // Asked just before menus, so the view sees every touch on the buttons inside it.
    static constexpr int kTouchPriority = kMenuTouchPriority - 1;

  protected:
    // Moves the container to the clamped offset; tells the delegate when it changed.
    void applyOffset(Vec2 offset);
    void stepAnimation();
    void cancelPressesInside(Touch* touch);

    Node* container_ = nullptr;
    ScrollViewDelegate* delegate_ = nullptr;
    bool dragging_ = false;
    bool touchInside_ = false;
    Vec2 touchStart_;  // in this node's space
    Vec2 offsetAtTouch_;
    // A running setContentOffsetInDuration: from, to, steps done of steps.
    Vec2 animFrom_, animTo_;
    int animSteps_ = 0, animElapsed_ = 0;
};

}  // namespace stage
