#pragma once
// Menus and menu items. A menu takes touches before ordinary layers (priority
// kMenuTouchPriority, below every layer's number) and swallows the touches that land on
// the touch area (touchAreaOf) of one of its enabled, visible items. The pressed item shows its
// selected picture while the finger is on it and calls its handler when the finger is lifted on it.
// A hidden item, or an item of a hidden menu, or of a menu (or any ancestor) moved so that the item
// lies outside the screen, cannot be pressed.
#include <functional>
#include <initializer_list>
#include <vector>

#include "stage/node.h"
#include "stage/touch.h"

namespace stage {

constexpr int kMenuTouchPriority = -128;

// A fingertip's least target, in design points: an item whose picture is smaller takes
// touches in an area grown around it to this width and height.
constexpr float kMinTouchSide = 54;

class MenuItem;

// Where a touch presses the item (world space): its picture's rectangle grown around its
// centre to at least kMinTouchSide a side, trimmed so that it covers no picture nor area of
// any other item shown in a menu that takes touches on the screen: where two items are too
// close for both to grow, the room between them is split in the middle. A picture already
// that large is its own area. Pictures never change for it.
Rect touchAreaOf(const MenuItem* item);

class MenuItem : public Node {
  public:
    using Handler = std::function<void(Ref* sender)>;

    bool init() override;  // anchor (0.5, 0.5)
    void setHandler(Handler handler) { handler_ = std::move(handler); }
    template <class T>
    void setHandler(T* target, void (T::*method)(Ref*)) {
        handler_ = [target, method](Ref* sender) { (target->*method)(sender); };
    }

    virtual void selected();
    virtual void unselected();
    virtual void activate();  // calls the handler with this item as sender
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // The item's rectangle in its parent's space (its bounding box).
    Rect rect() const;

  protected:
    Handler handler_;
    bool selected_ = false;
    bool enabled_ = true;
};

// An item with a normal, a selected and an optional disabled picture (any nodes). The
// pictures are children drawn from the item's lower-left corner; the item's content
// size is the normal picture's.
class MenuItemSprite : public MenuItem {
  public:
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr,
                                  Handler handler = {});
    template <class T>
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, T* target,
                                  void (T::*method)(Ref*)) {
        MenuItemSprite* item = create(normal, selected, disabled);
        if (item) item->setHandler(target, method);
        return item;
    }
    bool init(Node* normal, Node* selected, Node* disabled, Handler handler);

    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selectedImage_; }
    Node* getDisabledImage() const { return disabled_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

  protected:
    void updateImages();
    Node* normal_ = nullptr;
    Node* selectedImage_ = nullptr;
    Node* disabled_ = nullptr;
};

class Menu : public Node, public TouchDelegate {
  public:
    static Menu* create();
    static Menu* create(std::initializer_list<MenuItem*> items);
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    bool init(const std::vector<MenuItem*>& items);  // at (0, 0)-relative design origin

    void addItem(MenuItem* item, int z = 0, int tag = kNoTag);
    // Items are children; find them by tag with getChildByTag.

    // A menu that does not take touches lets them through to the delegates after it.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // Same as setEnabled (the wording the screens use: "stops taking touches").
    void setTouchEnabled(bool enabled) { setEnabled(enabled); }

    void setTouchPriority(int priority);

    void onEnter() override;
    void onExit() override;

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;

    // The item a touch at this world point would press, or null: an enabled item whose
    // touch area contains the point and whose picture lies on the screen, with the item, the menu
    // and all their ancestors visible, and the point inside every scroll view around it.
    MenuItem* itemAt(Vec2 world) const;
    MenuItem* getSelectedItem() const { return tracking_ ? selectedItem_ : nullptr; }

  protected:
    MenuItem* itemForTouch(const Touch* touch) const;
    void forgetRemovedSelection();
    bool enabled_ = true;
    bool tracking_ = false;  // a touch this menu claimed is still down and not cancelled
    int priority_ = kMenuTouchPriority;
    MenuItem* selectedItem_ = nullptr;
};

}  // namespace stage
