#pragma once
// The scene-tree node: children ordered by z then by insertion, tags, transform,
// visibility, opacity and colour, stage-entry hooks, actions and per-frame calls.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "stage/geometry.h"
#include "stage/ref.h"

namespace stage {

class Action;
class Node;
class RenderContext;
class Touch;

// Something that draws a node's subtree in its own way (the ripple grid draws it into an
// off-screen picture and then as a moving mesh). Set on a node by an action.
class VisitEffect : public Ref {
  public:
    virtual void visit(Node& node, RenderContext& ctx, const Transform& parentWorld) = 0;
};

class Node : public Ref {
  public:
    static constexpr int kNoTag = -1;

    static Node* create();
    virtual bool init();

    // --- tree ---------------------------------------------------------------------
    void addChild(Node* child);  // z 0, no tag
    void addChild(Node* child, int z);
    virtual void addChild(Node* child, int z, int tag);
    Node* getChildByTag(int tag) const;  // first child with the tag, or null
    // Removal releases the child; with clean-up its subtree's actions and scheduled
    // calls stop. Removing a node that is not a child does nothing.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    void reorderChild(Node* child, int z);
    // Puts `replacement` (a node without a parent) exactly where `old` is in the drawing
    // order, same z and same place among its equals, and removes `old` (with clean-up
    // as asked). The replacement keeps its own tag. Does nothing when `old` is not a
    // child of this node.
    void replaceChild(Node* old, Node* replacement, bool cleanup = true);
    // Children in drawing order (z, then insertion order).
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }

    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    int getZOrder() const { return z_; }
    const std::string& getName() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // --- transform ----------------------------------------------------------------
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    Vec2 getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    // Anchor in fractions of the content size; (0.5, 0.5) for sprites, (0, 0) for nodes.
    void setAnchorPoint(Vec2 a);
    Vec2 getAnchorPoint() const { return anchor_; }
    // When true (the default) the anchor is the point placed at the position and the
    // centre of rotation and scale; layers and scenes ignore it (their anchor is (0,0)).
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
    void setScale(float s);
    void setScaleX(float s);
    void setScaleY(float s);
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise on screen.
    void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    void setContentSize(Size s);
    Size getContentSize() const { return contentSize_; }

    virtual void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    // Opacity and colour multiply into the children's when cascade is on (default on).
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(Color3 c) { color_ = c; }
    Color3 getColor() const { return color_; }

    // Axis-aligned box of the transformed content rectangle in the parent's space.
    Rect getBoundingBox() const;
    Transform nodeToParentTransform() const;
    Transform nodeToWorldTransform() const;
    Transform worldToNodeTransform() const;
    Vec2 convertToNodeSpace(Vec2 world) const;
    Vec2 convertToWorldSpace(Vec2 local) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;

    // --- stage life ---------------------------------------------------------------
    // Called when this node's subtree joins / leaves the running scene. Overrides must
    // call the base version, which recurses into the children.
    virtual void onEnter();
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Stops the actions and scheduled calls of this node and its whole subtree.
    virtual void cleanup();

    // The per-frame callback: called once per step on every node on the stage that is
    // visible or not, in tree (drawing) order, after actions were advanced. The default
    // does nothing, and once the stage has seen a node's draw() be the default it stops
    // calling it; an override therefore must not call the base version.
    virtual void draw();

    // Drawing: emits this node's own triangles. `world` is the node-to-world transform
    // and `ctx` carries the combined opacity and colour. The default draws nothing.
    virtual void render(RenderContext& ctx, const Transform& world);
    // Walks the subtree for drawing: children with z < 0, this node, the others. Nodes
    // that need to wrap their subtree (clipping, off-screen effects) override this.
    // When a visit effect is set, visit() hands the drawing to it; the effect calls
    // visitSubtree() for the plain walk.
    virtual void visit(RenderContext& ctx, const Transform& parentWorld);
    void visitSubtree(RenderContext& ctx, const Transform& parentWorld);
    void setVisitEffect(VisitEffect* effect) { effect_ = effect; }
    VisitEffect* getVisitEffect() const { return effect_.get(); }

    // --- actions ------------------------------------------------------------------
    // Starts the action on this node (the node retains it until it is done).
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- scheduling ---------------------------------------------------------------
    // Calls `fn(dt)` every step while the node is running (dt is 1/60 s).
    // `key` identifies the call for unschedule; scheduling the same key replaces it.
    void schedule(std::function<void(float)> fn, const std::string& key);
    template <class T>
    void schedule(void (T::*method)(float)) {
        T* self = static_cast<T*>(this);
        schedule([self, method](float dt) { (self->*method)(dt); }, methodKey(method));
    }
    void unschedule(const std::string& key);
    template <class T>
    void unschedule(void (T::*method)(float)) {
        unschedule(methodKey(method));
    }
    void unscheduleAll();
    bool isScheduled(const std::string& key) const;

    // How many nodes exist now, on the stage or not (a soak run watches it stay flat).
    static size_t liveCount();

    // Every node ever made gets the next arrival number; equal z keeps this order.
    uint64_t getOrderOfArrival() const { return arrival_; }

  protected:
    Node();
    ~Node() override;

    template <class M>
    static std::string methodKey(M method) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&method);
        std::string key = "m:";
        for (size_t i = 0; i < sizeof(M); ++i) key += static_cast<char>(bytes[i]);
        return key;
    }

    void sortChildrenIfNeeded() const;

    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;
    mutable bool childrenDirty_ = false;
    int tag_ = kNoTag;
    int z_ = 0;
    uint64_t arrival_ = 0;
    std::string name_;

    Vec2 position_;
    Vec2 anchor_;
    bool ignoreAnchor_ = false;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    Size contentSize_;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3 color_;
    bool running_ = false;
    RefPtr<VisitEffect> effect_;

  private:
    // Running actions and scheduled calls, made on first use (most nodes have neither).
    friend struct NodeRuntimeAccess;
    struct Runtime;
    Runtime* runtime_ = nullptr;
    Runtime& runtime();
    // Where the node stands in the step's short lists (-1: not listed); see step_lists.h.
    int workSlot_ = -1;
    int drawSlot_ = -1;
    bool drawIsDefault_ = false;  // its draw() was seen to be the base one
};

}  // namespace stage
