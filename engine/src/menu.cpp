/*
 * Turns one finger's touch into a press on a menu item. A menu listens to the touch dispatcher
 * between onEnter and onExit. touchBegan picks an item, touchMoved lets the highlight follow the
 * finger, and touchEnded activates the item only if the finger is still on it. All three find the
 * item through itemAt, so visibility, enabling and clipping are judged anew at each event. Items
 * only hold their state and handler, and sprite items also switch between pictures.
 */
#include "stage/menu.h"

#include <algorithm>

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

}  // namespace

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

// Returns the topmost item that can take a touch at this point, or null. The menu itself must be
// enabled, running and visible through all its ancestors, and the point must be on the screen.
MenuItem* Menu::itemAt(Vec2 world) const {
    if (!enabled_ || !shownOnStage(this)) return nullptr;
    const Size win = Stage::instance().getWinSize();
    const Rect screen(0, 0, win.width, win.height);
    if (!screen.containsPoint(world)) return nullptr;
    const auto& children = getChildren();
    // Topmost first: the last child in drawing order is drawn on top.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        // Hidden and disabled items do not block the touch: an enabled item beneath them can still
        // be found.
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        const Rect r = worldRect(item);
        if (r.containsPoint(world) && r.intersects(screen) && insideClipping(item, world))
            return item;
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
