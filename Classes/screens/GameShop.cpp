/*
 * Shows the prop shop: owned counts and gold along the top, and a scrolling list with one row per
 * sold prop. init builds everything from the globals prop_num and m_lgold and from PropTable,
 * taking the heights of each row from rowPlaces. A buy button carries its prop number as tag; a
 * tap goes through BuyCallback to the purchase helper shared with the pause layer, and draw then
 * picks up the new gold. Closing hands control back to whichever screen lies underneath, or to the
 * round itself if there is none.
 */
#include "screens/GameShop.h"

#include <string>

#include "content/PropTable.h"
#include "content/SoundManager.h"
#include "content/ZwoptexUtils.h"
#include "content/a2u.h"
#include "screens/PropPurchase.h"
#include "screens/Tags.h"
#include "stage/atlas_label.h"
#include "stage/label.h"
#include "stage/sprite.h"
#include "stage/stage.h"
#include "state/GameEvents.h"
#include "state/GameState.h"
#include "widgets/LabelAtlasNum.h"
#include "widgets/MenuItemScale.h"
#include "widgets/ScreenParts.h"
#include "widgets/ScreenShape.h"
#include "widgets/WideStrip.h"

namespace {

constexpr float kW = 800, kH = 480;

// A null sprite is skipped, so a picture that can't be had doesn't keep the shop from opening.
void addSprite(stage::Node* parent, stage::Sprite* sprite, stage::Vec2 at, int z,
               stage::Vec2 anchor = {0.5f, 0.5f}) {
    if (!sprite) return;
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(at);
    parent->addChild(sprite, z);
}

// Anchored at the middle of the left edge, so names and descriptions of different lengths line up
// on the same x.
void addText(stage::Node* parent, const char* text, stage::Vec2 at) {
    if (stage::Label* label = stage::Label::create(a2u(text), "微软雅黑", 20)) {
        label->setColor({27, 27, 27});
        label->setAnchorPoint({0, 0.5f});
        label->setPosition(at);
        parent->addChild(label, 2);
    }
}

// Where the pieces of a list row go, in the container; rows grow upward from row 1. The top row
// sits 6 points higher than the rule for the others would put it; its separator keeps the rule.
struct ShopRow {
    // Heights only; the x positions are fixed in init. Price is the lower edge of the digits and
    // separator the upper edge of its strip, while the others are the middle of their piece.
    float picture, button, coin, price, description, name, separator;
};

// Row 2 has base 232: picture 167, button 149, coin 202, price 193, description 147, name 197, and
// its separator at 410. The separators step by 125 and the contents by 116, so the gap between
// them changes from row to row.
ShopRow rowPlaces(int r) {
    if (r == 4) return {405, 387, 440, 431, 385, 435, 660};
    const float base = 116.0f * r;
    return {base - 65, base - 83, base - 30, base - 39, base - 85, base - 35, 125.0f * r + 160};
}

}  // namespace

GameShop* GameShop::create() {
    return stage::createObject<GameShop>();
}

GameShop::~GameShop() = default;

// Returns false when a button or the list can't be made; missing pictures and labels are passed
// over.
bool GameShop::init() {
    if (!stage::Layer::init()) return false;
    centreOnScreen(this);
    ZwoptexUtils* sheets = ZwoptexUtils::getInstance();

    addScreenBackground(this, "bj0.jpg");
    // The bar across the top reaches the screen's edges; the gold keeps its corner.
    const float left = screenLeftIn(), right = screenRightIn();
    if (stage::Node* band = widenPicture(sheets->getUiAniFrames("listitem2.png"), right - left)) {
        // The picture is turned upside down for use at the top edge. Its centre lies half its
        // height below 480, so it ends flush with the top.
        band->setRotation(180);
        band->setAnchorPoint({0.5f, 0.5f});
        band->setPosition((left + right) / 2, kH - band->getContentSize().height / 2);
        addChild(band, 0);
    }
    addSprite(this, sheets->getUiAniFrames("skuang.png"), {kW / 2 + 30, kH / 2 - 30}, 2);
    addSprite(this, sheets->getUiAniFrames("goldk.png"), {right, kH}, 2, {1, 1});
    if (stage::AtlasLabel* gold = LabelAtlasNum::create(m_lgold, "numh.png", 19, 22)) {
        gold->setAnchorPoint({1, 1});
        gold->setPosition(right - 15, kH - 16);
        addChild(gold, 2, kGoldTag);
    }

    stage::MenuItemSprite* close =
        MenuItemScale::create("fh.png", "fh.png", this, &GameShop::CloseCallback);
    stage::MenuItemSprite* section = MenuItemScale::create("tssca.png", "tssc.png", {});
    if (!close || !section) return false;
    close->setAnchorPoint({0, 1});
    close->setPosition(5, kH - 5);
    section->setPosition(53, kH - 155);
    section->setEnabled(false);  // always shows "tssc.png"
    stage::Menu* menu = stage::Menu::create();
    menu->setPosition(0, 0);
    menu->addItem(close);
    menu->addItem(section, 0, kSectionLabelTag);
    addChild(menu, 1, kMenuTag);

    // The props owned, across the top.
    for (int i = 1; i <= PropTable::kSoldProps; ++i) {
        // i places the column and k is the prop: prop 0 stands at x 100, which leaves the corner
        // to the left free for the close button.
        const int k = i - 1;
        // The HUD's prop plate as drawn for hanging from the top: its socket and disc sit
        // under this bar's picture and count.
        if (stage::Sprite* piece = sheets->getUiAniFrames("jndr.png")) {
            piece->setRotation(180);
            // After the half turn the lower right corner is the upper left one, so the plate hangs
            // down and to the right from (100 i, 480).
            addSprite(this, piece, {100.0f * i, kH}, 2, {1, 0});
        }
        addSprite(this, sheets->getAnNiuAniFrames(("gprop" + std::to_string(k) + ".png").c_str()),
                  {100.0f * i + 45, kH - 25}, 2);
        if (stage::AtlasLabel* count = LabelAtlasNum::create(prop_num[k], "numx.png", 18, 16)) {
            count->setAnchorPoint({0.5f, 0.5f});
            count->setPosition(100.0f * i + 20, kH - 45);
            // Tagged by prop, so that the purchase helper, given the base tag, can reach the count
            // that belongs to the bought prop.
            addChild(count, 3, kOwnedCountTagBase + k);
        }
    }

    // The list: one row per prop, row 1 (prop 0) lowest.
    stage::Layer* container = stage::Layer::create();
    // The content is 480 high and the list's window 350, so part of the rows is out of view and
    // has to be scrolled to.
    container->setContentSize({kW, 480});
    for (int r = 1; r <= PropTable::kSoldProps; ++r) {
        const int k = r - 1;
        const ShopRow row = rowPlaces(r);
        addSprite(container, sheets->getUiAniFrames("stiao.png"), {-4, row.separator}, 0, {0, 1});
        addSprite(container,
                  sheets->getUiAniFrames(("p_prop" + std::to_string(r) + ".png").c_str()),
                  {80, row.picture}, 0);
        stage::MenuItemSprite* buy =
            MenuItemScale::create("p_goumaid.png", "p_goumaia.png", this, &GameShop::BuyCallback);
        if (!buy) return false;
        buy->setPosition(460, row.button);
        // A prop that is already full starts with its button disabled.
        buy->setEnabled(!PropTable::isFull(k));
        stage::Menu* buyMenu = stage::Menu::create();
        // With the menu at the origin, the button's position is given directly in the container's
        // coordinates, like the rest of the row.
        buyMenu->setPosition(0, 0);
        buyMenu->addItem(buy, 0, k);
        container->addChild(buyMenu, 0);
        addSprite(container, sheets->getUiAniFrames("gold.png"), {424, row.coin}, 0);
        if (stage::AtlasLabel* price =
                LabelAtlasNum::create(PropTable::kPrice[k], "numdj.png", 19, 17)) {
            price->setAnchorPoint({0, 0});
            price->setPosition(442, row.price);
            container->addChild(price, 2);
        }
        addText(container, PropTable::kDescription[k], {150, row.description});
        addText(container, PropTable::kName[k], {150, row.name});
    }
    stage::ScrollView* list = stage::ScrollView::create({kW, 350}, container);
    if (!list) return false;
    list->setScrollContentSize({kW, 480});
    list->setDelegate(this);
    list->setPosition(124, 33);
    addChild(list, 3, kScrollViewTag);
    // Rows 4, 3 and 2 in view, set at once so that the list is in place before anything can draw
    // it or tap it (a script's tap in the very next step).
    list->setContentOffset({0, -135});

    GameEvents::report("screen shop");
    return true;
}

// The label follows m_lgold at every draw, so buying needs no separate refresh of the gold.
void GameShop::draw() {
    if (auto* gold = dynamic_cast<stage::AtlasLabel*>(getChildByTag(kGoldTag))) {
        gold->setString(std::to_string(m_lgold));
    }
}

// Finds the buy button of prop k, or null if there is no list or no such prop. The container holds
// sprites and labels beside the menus, so other children are skipped, and as each row has its own
// menu the search goes on until one contains the tag.
stage::MenuItem* GameShop::buyButton(int k) const {
    auto* list = dynamic_cast<stage::ScrollView*>(getChildByTag(kScrollViewTag));
    if (!list) return nullptr;
    for (stage::Node* child : list->getContainer()->getChildren()) {
        if (!dynamic_cast<stage::Menu*>(child)) continue;
        if (auto* item = dynamic_cast<stage::MenuItem*>(child->getChildByTag(k))) return item;
    }
    return nullptr;
}

void GameShop::BuyCallback(stage::Ref* sender) {
    buyFromButton(sender, this, kOwnedCountTagBase, kGoldTag);
}

// Looks for the screen to return to from the top down. If the skills were opened from the pause
// layer and the shop from the skills, both may be shifted out of view; just the skills come back
// here, and the pause layer waits. game_state is set to 1 only when neither is on the scene, since
// otherwise the round would run on under an open screen.
void GameShop::CloseCallback(stage::Ref*) {
    SoundManager::sharedSoundManager()->PlayEffect(sound_table[3], false);
    // Fetched before the layer leaves, and from the stage rather than from the parent; after
    // leaving, the code works with this pointer and globals alone.
    stage::Scene* scene = stage::Stage::instance().getRunningScene();
    leaveFromOwnButton(this);
    if (stage::Node* skills = scene->getChildByTag(tags::kPopOver)) {
        skills->setPositionY(0);
    } else if (stage::Node* screen = scene->getChildByTag(tags::kBaseScreen)) {
        screen->setPositionY(0);
    } else {
        game_state = 1;  // opened from the HUD: the round goes on
    }
}
