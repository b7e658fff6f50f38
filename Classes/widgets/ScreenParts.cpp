/*
 * Assembles the parts that full-screen menus and dialogs have in common and adds them to the node
 * the caller passes in. Positions follow the 800-point layout, while the backgrounds and the
 * dimming take a left edge so that they can reach the sides of a wider screen. CoveredLayers is
 * the one part that keeps state: it remembers which layers hideBelow hid, so that showAgain
 * restores just those.
 */
#include "widgets/ScreenParts.h"

#include "content/ZwoptexUtils.h"
#include "stage/sprite.h"
#include "widgets/Dimming.h"
#include "widgets/MenuItemScale.h"
#include "widgets/ScreenShape.h"

void addScreenBackground(stage::Node* screen, const char* file, float left, int z) {
    stage::Sprite* bg = stage::Sprite::create(file);
    if (!bg) return;
    bg->setPosition(left + kDesignMinWidth / 2, kDesignHeight / 2);
    screen->addChild(bg, z);
    addBackgroundSides(screen, file, left, z);
}

void addBackgroundSides(stage::Node* screen, const char* file, float left, int z) {
    if (extraWidth() <= 0) return;
    // The picture's edges turned over like a mirror's, so that it runs on across each
    // join without a break. Each reaches a point over the picture, whose edge it mirrors
    // there: where a join falls between two device pixels, no gap opens.
    constexpr float kOverlap = 1;
    for (const bool onLeft : {true, false}) {
        if (stage::Sprite* side = stage::Sprite::create(file)) {
            side->setFlipX(true);
            // The anchor is the copy's inner edge, the one at the join. For an 800-point picture
            // at left = 0, the left copy ends at x = 1 and the right one starts at 799. The right
            // join is counted from the picture's own width, so it meets the centred background
            // when that is 800 wide.
            side->setAnchorPoint({onLeft ? 1.0f : 0.0f, 0.5f});
            side->setPosition(
                onLeft ? left + kOverlap : left + side->getContentSize().width - kOverlap,
                kDesignHeight / 2);
            screen->addChild(side, z);
        }
    }
}

void addDimming(stage::Node* parent, const std::vector<stage::Rect>& holes, float left) {
    if (Dimming* dimming = Dimming::create(holes, left)) parent->addChild(dimming, 0);
}

bool addConfirmation(stage::Node* dialog, const char* question, stage::MenuItem::Handler confirm,
                     stage::MenuItem::Handler cancel) {
    ZwoptexUtils* sheets = ZwoptexUtils::getInstance();
    // The dialog is taken to be a centred 800-point layer, so the dimming starts left of its
    // origin: at -100 on a screen 1000 points wide.
    addDimming(dialog, {}, screenLeftIn());
    stage::Sprite* box = sheets->getJiNengAniFrames("querenkuang.png");
    if (!box) return false;
    box->setPosition(800 / 2.0f, 480 / 2.0f);
    dialog->addChild(box, 0);
    if (stage::Sprite* picture = sheets->getJiNengAniFrames(question)) {
        picture->setPosition(box->getContentSize().width / 2, 140);
        box->addChild(picture, 0);
    }
    stage::MenuItemSprite* yes =
        MenuItemScale::create("queding.png", "queding.png", std::move(confirm));
    stage::MenuItemSprite* no =
        MenuItemScale::create("quxiao.png", "quxiao.png", std::move(cancel));
    // By now the dimming and the box are in the dialog, and a false return leaves them there.
    if (!yes || !no) return false;
    yes->setPosition(300, 50);
    no->setPosition(95, 50);
    stage::Menu* menu = stage::Menu::create({yes, no});
    menu->setPosition(0, 0);
    box->addChild(menu);
    return true;
}

stage::Menu* addBackButton(stage::Node* screen, float top, stage::MenuItem::Handler handler,
                           int tag) {
    stage::MenuItemSprite* back = MenuItemScale::create("fh.png", "fh.png", std::move(handler));
    if (!back) return nullptr;
    // Anchored by its top-left corner, so `top` is the button's upper edge whatever the picture's
    // size.
    back->setAnchorPoint({0, 1});
    back->setPosition(5, top);
    stage::Menu* menu = stage::Menu::create({back});
    menu->setPosition(0, 0);
    screen->addChild(menu, 1, tag);
    return menu;
}

// Walks the parent's children up to the screen itself, so siblings after it stay visible. The
// screen must already have its parent, or nothing is hidden. A second call adds no layer twice,
// since those hidden by the first are skipped.
void CoveredLayers::hideBelow(stage::Node* screen) {
    stage::Node* parent = screen->getParent();
    if (!parent) return;
    for (stage::Node* below : parent->getChildren()) {
        if (below == screen) break;
        if (!below->isVisible()) continue;  // hidden by someone else: theirs to show again
        below->setVisible(false);
        m_hidden.emplace_back(below);
    }
}

void CoveredLayers::showAgain() {
    for (auto& layer : m_hidden) layer->setVisible(true);
    // Forgetting the layers makes a repeated showAgain do nothing and readies the object for the
    // next hideBelow.
    m_hidden.clear();
}
