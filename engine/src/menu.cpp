#include "stage/menu.h"

#include <algorithm>
#include <utility>

#include "draw_order.h"
#include "stage/scene.h"
#include "stage/scroll_view.h"
#include "stage/stage.h"

namespace stage {

namespace {

// Visible itself and through every ancestor.
bool shownOnStage(const Node* node) {
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return node->isRunning();
}

Rect worldRect(const Node* node) {
    Size s = node->getContentSize();
    return node->nodeToWorldTransform().applyToRect(Rect(0, 0, s.width, s.height));
}

// A point that a scroll view clips away cannot reach what lies inside it.
bool insideClipping(const Node* node, Vec2 world) {
    // Starts at the parent and checks every scroll view up to the root, so with nested views the
    // point must lie inside all of them.
    for (const Node* n = node->getParent(); n; n = n->getParent())
        if (dynamic_cast<const ScrollView*>(n) && !worldRect(n).containsPoint(world)) return false;
    return true;
}

Rect screenRect() {
    const Size win = Stage::instance().getWinSize();
    return Rect(0, 0, win.width, win.height);
}

// Whether two rectangles share more than an edge.
bool overlapInside(const Rect& a, const Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

// What of the rectangle lies on the screen (nothing outside it can be touched).
Rect onScreen(const Rect& r) {
    const Rect screen = screenRect();
    const float x0 = std::max(r.minX(), screen.minX()), x1 = std::min(r.maxX(), screen.maxX());
    const float y0 = std::max(r.minY(), screen.minY()), y1 = std::min(r.maxY(), screen.maxY());
    return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

// The picture grown around its centre to the least touch area's sides; where that would
// stick out of the screen, moved in (a finger cannot touch beyond the edge).
Rect grownAround(const Rect& picture) {
    const Rect screen = screenRect();
    const float w = std::max(picture.size.width, kMinTouchSide);
    const float h = std::max(picture.size.height, kMinTouchSide);
    float x = picture.midX() - w / 2, y = picture.midY() - h / 2;
    x = std::max(screen.minX(), std::min(x, screen.maxX() - w));
    y = std::max(screen.minY(), std::min(y, screen.maxY() - h));
    // Always around the picture, even on a screen narrower than the area.
    x = std::min(x, picture.minX());
    y = std::min(y, picture.minY());
    x = std::max(x, picture.maxX() - w);
    y = std::max(y, picture.maxY() - h);
    return Rect(x, y, w, h);
}

// Part of the picture shows: on the screen and inside every scroll view around it.
bool partShows(const Node* item, const Rect& picture) {
    if (!overlapInside(picture, screenRect())) return false;
    for (const Node* n = item->getParent(); n; n = n->getParent())
        if (dynamic_cast<const ScrollView*>(n) && !overlapInside(worldRect(n), picture))
            return false;
    return true;
}

struct ShownItem {
    const MenuItem* item;
    Rect picture;  // world space, the part on the screen
};

// Every item the player sees on the screen in a menu that takes touches, pressable or not
// (a disabled button still shows its picture).
std::vector<ShownItem> shownItems() {
    std::vector<ShownItem> out;
    Scene* scene = Stage::instance().getRunningScene();
    if (!scene) return out;
    forEachInDrawOrder(scene, [&](Node* node) {
        auto* menu = dynamic_cast<const Menu*>(node);
        if (!menu || !menu->isEnabled() || !shownOnStage(menu)) return;
        for (const Node* child : menu->getChildren()) {
            auto* item = dynamic_cast<const MenuItem*>(child);
            if (!item || !item->isVisible()) continue;
            const Rect picture = worldRect(item);
            if (partShows(item, picture)) out.push_back({item, onScreen(picture)});
        }
    });
    return out;
}

// One side of `area` trimmed against a neighbour along one axis: where the two wanted
// areas overlap, the overlap's middle, kept between the two pictures, is the border. Both
// items work out the same border, so their areas meet there and never overlap.
struct Span {
    float min, max;
};
void splitAlong(Span picture, Span wanted, Span otherPicture, Span otherWanted, Span& area) {
    if (otherPicture.min >= picture.max) {
        const float border =
            std::clamp((wanted.max + otherWanted.min) / 2, picture.max, otherPicture.min);
        area.max = std::min(area.max, border);
    } else {
        const float border =
            std::clamp((otherWanted.max + wanted.min) / 2, otherPicture.max, picture.min);
        area.min = std::max(area.min, border);
    }
}

Rect touchAreaAmong(const MenuItem* item, const Rect& whole, const std::vector<ShownItem>& shown) {
    const Rect picture = onScreen(whole);
    const Rect wanted = grownAround(picture);
    if (wanted == picture) return picture;  // large enough: no neighbour's area reaches in
    Span x{wanted.minX(), wanted.maxX()}, y{wanted.minY(), wanted.maxY()};
    for (const ShownItem& other : shown) {
        if (other.item == item) continue;
        const Rect otherWanted = grownAround(other.picture);
        if (!overlapInside(wanted, otherWanted)) continue;
        const Rect& o = other.picture;
        const float gapX = std::max(o.minX() - picture.maxX(), picture.minX() - o.maxX());
        const float gapY = std::max(o.minY() - picture.maxY(), picture.minY() - o.maxY());
        if (gapX < 0 && gapY < 0) continue;  // pictures over each other: the one on top wins
        if (gapX >= gapY) {
            splitAlong({picture.minX(), picture.maxX()}, {wanted.minX(), wanted.maxX()},
                       {o.minX(), o.maxX()}, {otherWanted.minX(), otherWanted.maxX()}, x);
        } else {
            splitAlong({picture.minY(), picture.maxY()}, {wanted.minY(), wanted.maxY()},
                       {o.minY(), o.maxY()}, {otherWanted.minY(), otherWanted.maxY()}, y);
        }
    }
    return Rect(x.min, y.min, x.max - x.min, y.max - y.min);
}

}  // namespace

Rect touchAreaOf(const MenuItem* item) {
    if (!item) return Rect();
    return touchAreaAmong(item, worldRect(item), shownItems());
}

// --- MenuItem --------------------------------------------------------------------------

bool MenuItem::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

void MenuItem::selected() {
    selected_ = true;
}

void MenuItem::unselected() {
    selected_ = false;
}

void MenuItem::activate() {
    if (!enabled_ || !handler_) return;
    RefPtr<MenuItem> keep(this);  // the handler may remove the item from its menu
    // A copy is called, so the function stays whole even if the handler changes handler_ while it
    // runs.
    Handler handler = handler_;
    handler(this);
}

void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
}

Rect MenuItem::rect() const {
    return getBoundingBox();
}

// --- MenuItemSprite ----------------------------------------------------------------------

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled,
                                       Handler handler) {
    return createObject<MenuItemSprite>(normal, selected, disabled, std::move(handler));
}

// The normal picture is required, and without it creation fails. The selected and disabled
// pictures may be null.
bool MenuItemSprite::init(Node* normal, Node* selected, Node* disabled, Handler handler) {
    if (!MenuItem::init() || !normal) return false;
    handler_ = std::move(handler);
    normal_ = normal;
    selectedImage_ = selected;
    disabled_ = disabled;
    // Pictures hang from the item's lower-left corner; their own positions (a selected
    // picture moved to stay centred when enlarged) are kept.
    for (Node* picture : {normal_, selectedImage_, disabled_}) {
        if (!picture) continue;
        picture->setAnchorPoint(Vec2(0, 0));
        addChild(picture);
    }
    // The touch area follows the normal picture alone, so an enlarged selected picture does not
    // widen it.
    setContentSize(normal_->getContentSize());
    updateImages();
    return true;
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImages();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImages();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImages();
}

// Shows exactly one picture. Being disabled outranks being selected, and a missing picture falls
// back to the normal one: a disabled item without a disabled picture looks normal even while
// selected.
void MenuItemSprite::updateImages() {
    Node* shown = normal_;
    if (!enabled_) {
        if (disabled_) shown = disabled_;
    } else if (selected_ && selectedImage_) {
        shown = selectedImage_;
    }
    for (Node* picture : {normal_, selectedImage_, disabled_})
        if (picture) picture->setVisible(picture == shown);
}

// --- Menu --------------------------------------------------------------------------------

Menu* Menu::create() {
    return createObject<Menu>(std::vector<MenuItem*>{});
}

Menu* Menu::create(std::initializer_list<MenuItem*> items) {
    return createObject<Menu>(std::vector<MenuItem*>(items));
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    return createObject<Menu>(items);
}

bool Menu::init(const std::vector<MenuItem*>& items) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0, 0));
    setPosition(Vec2(0, 0));
    // The menu spans the window from its lower-left corner, so item positions count from that
    // corner as long as the menu is not moved.
    setContentSize(Stage::instance().getWinSize());
    for (MenuItem* item : items)
        if (item) addItem(item);
    return true;
}

void Menu::addItem(MenuItem* item, int z, int tag) {
    // Without a tag given here, the item keeps the one it already has.
    if (item) addChild(item, z, tag == kNoTag ? item->getTag() : tag);
}

void Menu::setTouchPriority(int priority) {
    priority_ = priority;
    // A menu that is not registered only stores the priority, and its next onEnter registers with
    // it.
    if (TouchDispatcher::instance().isRegistered(this))
        TouchDispatcher::instance().addTargetedDelegate(this, priority_, true);
}

void Menu::onEnter() {
    Node::onEnter();
    TouchDispatcher::instance().addTargetedDelegate(this, priority_, true);
}

void Menu::onExit() {
    TouchDispatcher::instance().removeDelegate(this);
    // A press still under way ends here, so the item does not stay highlighted when the menu comes
    // back. The argument is unused, so null will do.
    touchCancelled(nullptr);
    Node::onExit();
}

MenuItem* Menu::itemAt(Vec2 world) const {
    if (!enabled_ || !shownOnStage(this)) return nullptr;
    const Rect screen = screenRect();
    if (!screen.containsPoint(world)) return nullptr;
    const std::vector<ShownItem> shown = shownItems();
    const auto& children = getChildren();
    // Topmost first: the last child in drawing order is drawn on top.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        const Rect picture = worldRect(item);
        if (!picture.intersects(screen) || !insideClipping(item, world)) continue;
        if (touchAreaAmong(item, picture, shown).containsPoint(world)) return item;
    }
    return nullptr;
}

MenuItem* Menu::itemForTouch(const Touch* touch) const {
    return itemAt(touch->getLocation());
}

// The selected item is held without a reference: it is used only while it is still one
// of this menu's children.
void Menu::forgetRemovedSelection() {
    if (!selectedItem_) return;
    const auto& children = getChildren();
    // Only addresses are compared, so a pointer to an item already destroyed is not dereferenced.
    if (std::find(children.begin(), children.end(), selectedItem_) == children.end())
        selectedItem_ = nullptr;
}

bool Menu::touchBegan(Touch* touch) {
    // One finger: a new touch means the last one is over even if its end never came.
    touchCancelled(touch);
    MenuItem* item = itemForTouch(touch);
    // Returning false without tracking makes the later move, end and cancel calls do nothing.
    if (!item) return false;
    tracking_ = true;
    selectedItem_ = item;
    item->selected();
    return true;
}

void Menu::touchMoved(Touch* touch) {
    if (!tracking_) return;
    forgetRemovedSelection();
    MenuItem* item = itemForTouch(touch);
    // Covers a finger resting on the same item and one still outside all items. Sliding off leaves
    // a null selection but tracking goes on, so the finger can come back or pick another item.
    if (item == selectedItem_) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = item;
    if (selectedItem_) selectedItem_->selected();
}

void Menu::touchEnded(Touch* touch) {
    if (!tracking_) return;
    // The touch state is cleared before any handler runs. If the handler takes the menu off the
    // stage, onExit's touchCancelled then finds nothing to undo.
    tracking_ = false;
    forgetRemovedSelection();
    MenuItem* item = selectedItem_;
    selectedItem_ = nullptr;
    if (!item) return;
    RefPtr<Menu> keepMenu(this);  // a handler may close the screen that holds this menu
    RefPtr<MenuItem> keepItem(item);
    item->unselected();
    // Checked after unselected, which subclasses override. The finger may also have left the item
    // without a last move event, or the item may have been disabled since.
    if (item->getParent() == this && itemForTouch(touch) == item) item->activate();
}

void Menu::touchCancelled(Touch*) {
    if (!tracking_) return;
    tracking_ = false;
    forgetRemovedSelection();
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = nullptr;
}

}  // namespace stage
