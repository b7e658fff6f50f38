/*
 * Walks the node tree to find which buttons a tap could press and which picture a node shows. One
 * recursive walk gathers the menu items that pass the press test, and the search by frame name
 * filters that same list, so both agree on what counts as pressable.
 */
#include "autoplay_view.h"

#include "stage/sprite.h"
#include "stage/sprite_frame.h"
#include "stage/stage.h"

namespace autoplay {

namespace {

const stage::Menu* menuOf(const stage::Node* item) {
    return item ? dynamic_cast<const stage::Menu*>(item->getParent()) : nullptr;
}

// The menu's own itemAt must give back this very item for its centre; an item whose parent is not
// a menu is never pressable.
bool canPress(stage::MenuItem* item) {
    const stage::Menu* menu = menuOf(item);
    return menu && menu->isEnabled() && item->isEnabled() &&
           menu->itemAt(centreOnScreen(item)) == item;
}

// Goes depth first in child order. A hidden node ends its branch, so visible buttons below it are
// left out, and a menu item's own children are not searched. A null root adds nothing.
void collectButtons(stage::Node* node, std::vector<stage::MenuItem*>& out) {
    if (!node || !node->isVisible()) return;
    if (auto* item = dynamic_cast<stage::MenuItem*>(node)) {
        if (canPress(item)) out.push_back(item);
        return;
    }
    for (stage::Node* child : node->getChildren()) collectButtons(child, out);
}

}  // namespace

stage::Scene* runningScene() {
    return stage::Stage::instance().getRunningScene();
}

stage::Node* screenWithTag(int tag) {
    stage::Scene* scene = runningScene();
    stage::Node* node = scene ? scene->getChildByTag(tag) : nullptr;
    return node && node->getPositionY() == 0 ? node : nullptr;
}

stage::Vec2 centreOnScreen(const stage::Node* node) {
    const stage::Rect box = node->getBoundingBox();
    const stage::Vec2 local(box.midX(), box.midY());
    // The bounding box is in the parent's space, so the parent does the conversion, not the node.
    return node->getParent() ? node->getParent()->convertToWorldSpace(local) : local;
}

bool showsFrame(const stage::Node* node, const char* frameName) {
    if (auto* item = dynamic_cast<const stage::MenuItemSprite*>(node))
        node = item->getNormalImage();
    const auto* sprite = dynamic_cast<const stage::Sprite*>(node);
    stage::SpriteFrame* frame = stage::SpriteFrameCache::instance().getSpriteFrameByName(frameName);
    // By picture, not by frame object: loading a sheet again makes new frame objects.
    return sprite && frame && sprite->getTexture() == frame->getTexture() &&
           sprite->getTextureRect() == frame->getRect();
}

stage::MenuItem* pressableButton(stage::Node* root, const char* frameName) {
    for (stage::MenuItem* item : pressableButtons(root)) {
        if (showsFrame(item, frameName)) return item;
    }
    return nullptr;
}

std::vector<stage::MenuItem*> pressableButtons(stage::Node* root) {
    std::vector<stage::MenuItem*> out;
    collectButtons(root, out);
    return out;
}

}  // namespace autoplay
