/*
 * Builds the paused round's screen in one go: a column of four main buttons, a shelf of props with
 * prices, and a copy of the bottom bar with counts and gold. The layout is 800 by 480, but the bar
 * follows the screen's real left and right edges. Counts and gold come from the globals prop_num
 * and m_lgold. Later steps find the children again by tag, so the tags tie init to draw, to buying
 * and to the switching of the menus. Resume and restart set game_state back to 1, while skills and
 * leave put another layer on the running scene and keep this one.
 */
#include "screens/GamePause.h"

#include <string>

#include "content/PropTable.h"
#include "content/SoundManager.h"
#include "content/ZwoptexUtils.h"
#include "round/GamePlay.h"
#include "screens/GameExitMenu.h"
#include "screens/GameJiNeng.h"
#include "screens/PopOver.h"
#include "screens/PropPurchase.h"
#include "stage/atlas_label.h"
#include "stage/menu.h"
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

void playClick() {
    SoundManager::sharedSoundManager()->PlayEffect(sound_table[3], false);
}

// Accepts a null sprite, so a picture that can't be had leaves a gap instead of stopping the
// screen. Buttons are treated more strictly: init gives up without them.
void addSprite(stage::Node* parent, stage::Sprite* sprite, float x, float y, int z,
               stage::Vec2 anchor = {0.5f, 0.5f}) {
    if (!sprite) return;
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(x, y);
    parent->addChild(sprite, z);
}

}  // namespace

GamePause* GamePause::create() {
    return stage::createObject<GamePause>();
}

GamePause::~GamePause() = default;

bool GamePause::init() {
    if (!stage::Layer::init()) return false;
    centreOnScreen(this);
    const float w = 800, h = 480;
    ZwoptexUtils* sheets = ZwoptexUtils::getInstance();

    addScreenBackground(this, "bj0.jpg");
    addSprite(this, sheets->getGamePlayAniFrames("p_kuang.png"), w / 2 + 92, h / 2 + 25, 1);
    // The HUD's bottom bar again, at the same places from the screen's edges, so the
    // counts stay in view.
    const float left = screenLeftIn(), right = screenRightIn();
    if (stage::Node* bar = widenPicture(sheets->getUiAniFrames("listitem2.png"), right - left)) {
        bar->setAnchorPoint({0.5f, 0.5f});
        bar->setPosition((left + right) / 2, bar->getContentSize().height / 2);
        addChild(bar, 1);
    }

    for (int k = 0; k < PropTable::kSoldProps; ++k) {
        // Slots are 100 points apart from the screen's left edge: prop 1 has its slot at left +
        // 102, its icon at left + 142 and its count at left + 172.
        addSprite(this, sheets->getUiAniFrames("jnd.png"), left + 100.0f * k + 2, 0, 2, {0, 0});
        addSprite(this, sheets->getAnNiuAniFrames(("gprop" + std::to_string(k) + ".png").c_str()),
                  left + 100.0f * k + 42, 25, 2);
        if (stage::AtlasLabel* count = LabelAtlasNum::create(prop_num[k], "numx.png", 18, 16)) {
            count->setAnchorPoint({0.5f, 0.5f});
            count->setPosition(left + 100.0f * k + 72, 45);
            addChild(count, 3, kPropCountTagBase + k);
        }

        // The shop shelf: slot, name picture, price and buy button.
        addSprite(this, sheets->getGamePlayAniFrames("p_wupind.png"), 128.0f * k + 300, h / 2, 2);
        // Picture names count from 1 and props from 0, so prop 0 shows p_prop1.png. The gprop
        // icons above count from 0.
        addSprite(this, sheets->getUiAniFrames(("p_prop" + std::to_string(k + 1) + ".png").c_str()),
                  128.0f * k + 300, h / 2 + 50, 2);
        addSprite(this, sheets->getUiAniFrames("gold.png"), 128.0f * k + 265, h / 2 - 30, 2);
        if (stage::AtlasLabel* price =
                LabelAtlasNum::create(PropTable::kPrice[k], "numdj.png", 19, 17)) {
            price->setAnchorPoint({0, 0});
            // The second price starts 3 points further left than the rule for the others, at 405
            // instead of 408.
            price->setPosition(128.0f * k + (k == 1 ? 277 : 280), h / 2 - 40);
            addChild(price, 2);
        }
        stage::MenuItemSprite* buy =
            MenuItemScale::create("p_goumaid.png", "p_goumaia.png", this, &GamePause::buyCallback);
        if (!buy) return false;
        buy->setScale(0.6f);
        buy->setPosition(128.0f * k, 0);
        stage::Menu* buyMenu = stage::Menu::create();
        buyMenu->setPosition(300, 150);
        // The item's tag is the prop number, and the sender is what buyCallback passes on. Menu
        // origin plus item offset gives x 300, 428, 556 and 684, the centres of the shelf slots.
        buyMenu->addItem(buy, 0, k);
        addChild(buyMenu, 3, kBuyMenuTagBase + k);
    }

    addSprite(this, sheets->getUiAniFrames("goldk.png"), right - 5, -2, 2, {1, 0});
    if (stage::AtlasLabel* gold = LabelAtlasNum::create(m_lgold, "numh.png", 19, 22)) {
        // Anchored at its right edge, so a longer number grows to the left and stays on the plate.
        gold->setAnchorPoint({1, 0});
        gold->setPosition(right - 20, 18);
        addChild(gold, 2, kGoldTag);
    }

    struct MainButton {
        const char* frame;
        void (GamePause::*handler)(stage::Ref*);
    };
    const MainButton buttons[] = {
        {"p_fanhuid.png", &GamePause::backCallback},
        {"p_kaishid.png", &GamePause::againCallback},
        {"p_jinengd.png", &GamePause::jinengCallback},
        {"p_tuichud.png", &GamePause::exitCallback},
    };
    stage::Menu* menu = stage::Menu::create();
    menu->setPosition(95, h - 60);
    for (int i = 0; i < 4; ++i) {
        stage::MenuItemSprite* item =
            MenuItemScale::create(buttons[i].frame, buttons[i].frame, this, buttons[i].handler);
        if (!item) return false;
        // From the menu's origin at y 420 the buttons step down to 320, 220 and 120.
        item->setPosition(0, -100.0f * i);
        menu->addItem(item);
    }
    addChild(menu, 1, kMainMenuTag);

    setKeypadEnabled(true);
    GameEvents::report("screen pause");
    return true;
}

// Hides the layers below after the base class has entered; onExit undoes the two steps in reverse
// order.
void GamePause::onEnter() {
    stage::Layer::onEnter();
    m_covered.hideBelow(this);
}

void GamePause::onExit() {
    m_covered.showAgain();
    stage::Layer::onExit();
}

// Reads the gold again at every draw, so a purchase shows without a call from the buying code. The
// cast also covers a label that was not created.
void GamePause::draw() {
    if (auto* gold = dynamic_cast<stage::AtlasLabel*>(getChildByTag(kGoldTag))) {
        gold->setString(std::to_string(m_lgold));
    }
}

void GamePause::keyBackClicked() {}

void GamePause::backCallback(stage::Ref*) {
    playClick();
    game_state = 1;
    leaveFromOwnButton(this);
}

void GamePause::againCallback(stage::Ref*) {
    playClick();
    retain();  // removed with every other child of the scene while our menu is still calling
    autorelease();
    GamePlay::rebuildRoundInRunningScene();
    // Written after the rebuild, so the new round runs whatever state the rebuild left behind. By
    // now this layer is kept alive just by the autorelease above.
    game_state = 1;
}

// The pause layer is not removed but moved down by a full window height, so it keeps its state and
// can be brought back by setting its y to 0, as GameShop::CloseCallback does for a layer with this
// tag.
void GamePause::jinengCallback(stage::Ref*) {
    playClick();
    stage::Scene* scene = stage::Stage::instance().getRunningScene();
    setPositionY(-stage::Stage::instance().getWinSize().height);
    if (GameJiNeng* skills = GameJiNeng::create()) scene->addChild(skills, 0, GameJiNeng::kTag);
}

// The menus go off before the dialog is added, so a tap can't reach resume or buy while the
// question is open.
void GamePause::exitCallback(stage::Ref*) {
    playClick();
    setMenusTouchEnabled(false);
    stage::Scene* scene = stage::Stage::instance().getRunningScene();
    if (GameExitMenu* confirm = GameExitMenu::create()) {
        scene->addChild(confirm, 0, GameExitMenu::kTag);
    } else {
        setMenusTouchEnabled(true);  // no dialog to answer: keep the buttons working
    }
}

// GameShop uses the same helper with its own tags; the two tags tell it which labels on this layer
// show the counts and the gold.
void GamePause::buyCallback(stage::Ref* sender) {
    buyFromButton(sender, this, kPropCountTagBase, kGoldTag);
}

// Walks one unbroken run of tags: 300 for the main menu, then 301 to 304 for four props. This
// works because kBuyMenuTagBase directly follows kMainMenuTag; moving either constant apart from
// the other, or giving another menu a tag in between, changes what is switched.
void GamePause::setMenusTouchEnabled(bool enabled) {
    for (int tag = kMainMenuTag; tag < kBuyMenuTagBase + PropTable::kSoldProps; ++tag) {
        if (auto* menu = dynamic_cast<stage::Menu*>(getChildByTag(tag))) {
            menu->setTouchEnabled(enabled);
        }
    }
}
