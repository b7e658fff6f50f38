/*
 * Lays out the HUD of a round and draws the targets kept in common::m_vfind. init builds the
 * bands, prop bar and clock, draws a target for each slot in use and only then makes the slot
 * labels from the result. The round's rules and the picture's item counts must be set beforehand,
 * since the draw reads roundFindType, the find limits and common::m_vTypeNum. Later redraws go
 * through the same applyTarget. The shop and pause buttons share game_state as their gate: they
 * act only while it is 1 and set it to 2.
 */
#include "round/GameUI.h"

#include <cstdio>

#include "content/SoundManager.h"
#include "content/WuPin.h"
#include "content/ZwoptexUtils.h"
#include "content/a2u.h"
#include "round/TargetDraw.h"
#include "save/common.h"
#include "screens/GamePause.h"
#include "screens/GameShop.h"
#include "stage/label.h"
#include "stage/particle_system.h"
#include "stage/sprite.h"
#include "stage/stage.h"
#include "state/GameEvents.h"
#include "state/GameRandom.h"
#include "state/GameState.h"
#include "widgets/LabelAtlasNum.h"
#include "widgets/MenuItemScale.h"
#include "widgets/ScreenParts.h"
#include "widgets/WideStrip.h"

namespace {

constexpr const char* kFont = "微软雅黑";
constexpr int kPropCount = 4;
// The number of slot frames outside a gold round; roundFindType says how many of them the round
// uses.
constexpr int kSlotCount = 3;
// The target slots' frames stand side by side, one every 180 points from x = 2.
constexpr float kSlotPitch = 180;

// Places a node and adds it; nodes the sheets could not give are left out.
template <class N>
N* place(stage::Node* parent, N* node, float x, float y, stage::Vec2 anchor, int z,
         int tag = stage::Node::kNoTag) {
    // Null is passed back, so a caller can store the result as it is and test the member later.
    if (!node) return nullptr;
    node->setAnchorPoint(anchor);
    node->setPosition(x, y);
    parent->addChild(node, z, tag);
    return node;
}

const stage::Vec2 kCentre(0.5f, 0.5f);

// A missing picture counts as height 0, which keeps the layout sums in init valid.
float heightOf(const stage::Node* node) {
    return node ? node->getContentSize().height : 0;
}

void playClick() {
    SoundManager::sharedSoundManager()->PlayEffect(sound_table[3], false);
}

}  // namespace

// The range check comes first because a slot without a target holds category -1, which must not
// reach the index.
std::string GameUI::targetName(int category) {
    if (category < 0 || category >= static_cast<int>(common::m_vInfoName.size())) return "";
    return a2u(common::m_vInfoName[category].c_str());
}

GameUI* GameUI::create() {
    return stage::createObject<GameUI>();
}

GameUI::~GameUI() = default;

bool GameUI::init() {
    if (!stage::Layer::init()) return false;
    const stage::Size win = stage::Stage::instance().getWinSize();
    const float w = win.width, h = win.height;
    ZwoptexUtils* sheets = ZwoptexUtils::getInstance();

    // The bars, the time bar and the glow reach from edge to edge on every screen width.
    stage::Node* top = widenPicture(sheets->getUiAniFrames("listitem1.png"), w);
    const float h1 = heightOf(top);
    m_pTopBand = place(this, top, w / 2, h - h1 / 2, kCentre, 0);
    stage::Node* bottom = widenPicture(sheets->getUiAniFrames("listitem2.png"), w);
    m_pBottomBand = bottom;
    place(this, bottom, w / 2, heightOf(bottom) / 2, kCentre, 0);
    // The bar lies inside the top band: its lower edge is at h + 1 - h1, one point above the
    // band's own lower edge.
    m_pTimeBar = widenPicture(sheets->getGamePlayAniFrames("time.png"), w);
    place(this, m_pTimeBar, w / 2, h + 1 - h1 + heightOf(m_pTimeBar) / 2, kCentre, 0);

    place(this, sheets->getUiAniFrames("goldk.png"), w - 120, -2, {1, 0}, 1);
    place(this, LabelAtlasNum::create(m_lgold, "numh.png", 19, 22), w - 135, 18, {1, 0}, 2,
          kGoldTag);

    addPropButtons(w);

    // The target slots of the round; the picture has counted its items by now and set
    // every slot to (no category, count 0).
    for (std::vector<int>& slot : common::m_vfind) {
        if (slot.size() < 2) slot.assign({-1, 0});
    }
    m_iNoticeDone = 0;
    // Only this round's slots are announced: a round left while its notice was up must
    // not hand its flags to the next one.
    for (int& flag : m_iTiShiNum) flag = 0;
    // A gold round has roundFindType 0, so it flags and draws nothing. Slots from roundFindType on
    // keep the count they already had and their flag stays 0.
    for (int s = 0; s < roundFindType; ++s) {
        m_iTiShiNum[s] = 1;
        setFindWuPin(s);
        XSFindNum += 1;
    }
    // Must follow the draw: the labels are made from the drawn category and count, and a slot
    // whose count came back negative gets none.
    addTargetSlots(h);
    addRoundNumbers(h);

    m_pTimeOverTop =
        place(this, widenPicture(sheets->getGamePlayAniFrames("timeover.png"), w, false), 0, h,
              {0, 1}, 2);
    // Pinned by its top right corner to the screen's bottom left one. The half turn below swings
    // it about that corner, so a picture 800 by 200 that would lie left of and under the screen
    // covers x 0 to 800 and y 0 to 200, upside down.
    m_pTimeOverBottom =
        place(this, widenPicture(sheets->getGamePlayAniFrames("timeover.png"), w, false), 0, 0,
              {1, 1}, 2);
    if (m_pTimeOverTop) m_pTimeOverTop->setVisible(false);
    if (m_pTimeOverBottom) {
        m_pTimeOverBottom->setRotation(180);
        m_pTimeOverBottom->setVisible(false);
    }
    // m_iGameTime counts sixtieths of a second: the 900 of a gold round show as 15.
    place(this, LabelAtlasNum::create(common::m_iGameTime / 60, "numtime.png", 12, 19), w / 2,
          h - 58, {0, 0}, 2, kClockTag);

    m_iBlinkWait = 20;
    if (tutorialRunning()) addTutorialOverlay(w);
    m_bBlinkBig = true;
    m_iBlinkCount = 0;
    m_iRunningFrames = 0;
    // Needed for the back key to reach keyBackClicked.
    setKeypadEnabled(true);
    return true;
}

// Tells whether a screen point lies on the top or bottom band. The point is converted to this
// layer's space because the bands' boxes are in their parent's coordinates; a band that is missing
// or no longer a child of this layer hides nothing.
bool GameUI::hidesPicture(stage::Vec2 screen) const {
    for (const stage::Node* band : {m_pTopBand, m_pBottomBand}) {
        if (band && band->getParent() == this &&
            band->getBoundingBox().containsPoint(convertToNodeSpace(screen)))
            return true;
    }
    return false;
}

// Lays out one column per prop, 100 points apart: prop 2 has its plate at x 202, its button at 242
// and its count at 272. GalleryLayer::addMagnifierOverlay leaves its hole at x 200 to 300 for that
// column, so the two must move together.
void GameUI::addPropButtons(float w) {
    ZwoptexUtils* sheets = ZwoptexUtils::getInstance();
    for (int i = 0; i < kPropCount; ++i) {
        place(this, sheets->getUiAniFrames("jnd.png"), 100.0f * i + 2, 0, {0, 0}, 1);

        char frame[32];
        std::snprintf(frame, sizeof frame, "gprop%d.png", i);
        if (stage::MenuItemSprite* button =
                MenuItemScale::create(frame, frame, this, &GameUI::propCallback)) {
            button->setPosition(100.0f * i + 42, 25);
            // The button's tag and its menu's tag both carry the prop number; propButton finds the
            // button again through the pair.
            button->setTag(kPropButtonTagBase + i);
            stage::Menu* menu = stage::Menu::create({button});
            menu->setPosition(0, 0);
            addChild(menu, 2, kPropMenuTagBase + i);
        }

        char cover[32];
        std::snprintf(cover, sizeof cover, "gproph%d.png", i);
        m_pPropCover[i] =
            place(this, stage::Sprite::create(cover), 100.0f * i + 42, 2, {0.5f, 0}, 2);
        // An empty rectangle makes the cover draw nothing until it is given a part of its picture.
        if (m_pPropCover[i]) m_pPropCover[i]->setTextureRect(stage::Rect(0, 0, 0, 0));

        place(this, LabelAtlasNum::create(prop_num[i], "numx.png", 18, 16), 100.0f * i + 72, 45,
              kCentre, 3, kPropCountTagBase + i);
    }

    stage::MenuItemSprite* shop =
        MenuItemScale::create("shop.png", "shop.png", this, &GameUI::shopCallback);
    stage::MenuItemSprite* pause =
        MenuItemScale::create("pause.png", "pause.png", this, &GameUI::menuCloseCallback);
    const float h = stage::Stage::instance().getWinSize().height;
    // Anchored by their right-hand corners, shop at the top and pause at the bottom, so both stay
    // at the edge on every screen width.
    if (shop) {
        shop->setAnchorPoint({1, 1});
        shop->setPosition(w, h);
    }
    if (pause) {
        pause->setAnchorPoint({1, 0});
        pause->setPosition(w - 2, -4);
    }
    std::vector<stage::MenuItem*> items;
    if (pause) items.push_back(pause);
    if (shop) items.push_back(shop);
    stage::Menu* menu = stage::Menu::createWithArray(items);
    menu->setPosition(0, 0);
    addChild(menu, 0);
}

// Makes the frames and, for slots in use, the count and name. A negative count means the draw
// found no target. Reading entry 1 of a slot relies on init having given each slot two entries.
void GameUI::addTargetSlots(float h) {
    ZwoptexUtils* sheets = ZwoptexUtils::getInstance();
    for (int s = 0; s < kSlotCount; ++s) {
        if (!game_tsgk) {
            place(this, sheets->getGamePlayAniFrames("numd.png"), kSlotPitch * s + 2, h, {0, 1}, 1);
        }
        // A slot the picture could give nothing to ask for stays an empty frame.
        if (s >= roundFindType || common::m_vfind[s][1] < 0) continue;
        // Count and name step by the same 180 points as the frames: slot 1 has its frame at x 182,
        // its count at 201 and its name at 230.
        place(this, LabelAtlasNum::create(common::m_vfind[s][1], "numwp.png", 17, 16),
              180.0f * s + 21, h - 22, kCentre, 2, kTargetCountTagBase + s);
        m_pTargetName[s] =
            place(this, stage::Label::create(targetName(common::m_vfind[s][0]), kFont, 24),
                  180.0f * s + 50, h - 22, {0, 0.5f}, 2);
    }
}

void GameUI::addRoundNumbers(float h) {
    ZwoptexUtils* sheets = ZwoptexUtils::getInstance();
    const float w = stage::Stage::instance().getWinSize().width;
    // On the round plate, which keeps its distance to the right edge.
    if (RoundId != 0) {
        place(this, LabelAtlasNum::create(RoundId, "numx.png", 18, 16), w - 155, h - 30, {0, 0}, 2);
        place(this, LabelAtlasNum::create(roundxiao, "numx.png", 18, 16), w - 115, h - 22,
              {0, 0.5f}, 2);
        place(this, sheets->getGamePlayAniFrames("rdb.png"), w - 80, h - 2, {1, 1}, 1);
    } else {
        // The found count ends at w - 137 and the maximum begins at w - 122, so extra digits grow
        // outwards and never close the gap. The found count is the one with a tag, so it can be
        // looked up later.
        place(this, LabelAtlasNum::create(m_iFindNum, "numx.png", 18, 16), w - 137, h - 22,
              {1, 0.5f}, 2, kChallengeCountTag);
        place(this, LabelAtlasNum::create(MaxFindNum, "numx.png", 18, 16), w - 122, h - 22,
              {0, 0.5f}, 2);
        place(this, sheets->getGamePlayAniFrames("rdbw.png"), w - 80, h - 2, {1, 1}, 1);
    }
}

void GameUI::addTutorialOverlay(float w) {
    ZwoptexUtils* sheets = ZwoptexUtils::getInstance();
    stage::Layer* overlay = stage::Layer::create();
    if (!overlay) return;
    // The screen darkened but for the top-left corner over target slot 0: its frame, 176
    // wide from x = 2, and nothing of slot 1's.
    const float top = stage::Stage::instance().getWinSize().height;
    // The hole ends at x 179, between slot 0's frame, which ends at 178, and slot 1's, which
    // starts at 182.
    addDimming(overlay, {stage::Rect(0, 434, kSlotPitch - 1, top - 434)});
    place(overlay, sheets->getGamePlayAniFrames("xinzi.png"), 120, 340, kCentre, 0);
    // The pointer starts just below the screen; the picture moves it over the hint.
    place(this, sheets->getGamePlayAniFrames("xinshou.png"), w / 2, 0, {0, 1}, 4,
          kTutorialPointerTag);
    // Overlay and pointer are separate children with their own tags because they leave at
    // different times: the picture drops this overlay on the first tap and the pointer once the
    // hinted item is found.
    addChild(overlay, 4, kTutorialOverlayTag);
}

// Stores the target that pickTarget chose for the slot. The count passed in is only a request; the
// chosen one is what counts, and a negative one closes the slot and takes its labels away. During
// init no labels exist yet, so addTargetSlots does the skipping there.
void GameUI::applyTarget(int slot, int count) {
    const TargetChoice choice =
        pickTarget(common::m_vTypeNum, common::m_vfind, slot, count, randomFraction);
    common::m_vfind[slot][0] = choice.category;
    common::m_vfind[slot][1] = choice.count;
    GameEvents::report("target %d %d %d", slot, choice.category, choice.count);
    if (choice.count < 0) removeSlotLabels(slot);
}

// The name is held by pointer, so it is cleared with the removal; a second call for the same slot
// then finds nothing to remove.
void GameUI::removeSlotLabels(int slot) {
    removeChildByTag(kTargetCountTagBase + slot, true);
    if (m_pTargetName[slot]) {
        removeChild(m_pTargetName[slot], true);
        m_pTargetName[slot] = nullptr;
    }
}

void GameUI::setFindWuPin(int slot) {
    const float r = randomFraction();
    // The cast drops the fraction, so for r below 1 the request runs from roundFindNumMin to
    // roundFindNumMin + roundFindNumMax - 1. With 1 and 3, r = 0.2 gives 1.6 and asks for 1, r =
    // 0.7 gives 3.1 and asks for 3.
    const int count = static_cast<int>(static_cast<float>(roundFindNumMin) +
                                       r * static_cast<float>(roundFindNumMax));
    applyTarget(slot, count);
}

// Draws new targets for the slots still open. With limits 1 and 3 the request is at most 2: r =
// 0.9 gives 2.8.
void GameUI::UpdateFindWuPin() {
    const stage::Size win = stage::Stage::instance().getWinSize();
    for (int i = 0; i < roundFindType; ++i) {
        // One item fewer at most than a fresh target asks for.
        const float r = randomFraction();
        const int count = static_cast<int>(static_cast<float>(roundFindNumMin) +
                                           r * static_cast<float>(roundFindNumMax - 1));
        // A slot with count 0 or below is not reopened, though the sparks below play on it as
        // well.
        if (common::m_vfind[i][1] > 0) applyTarget(i, count);
        if (stage::ParticleSystem* sparks = stage::ParticleSystem::create("xiaochu.plist")) {
            sparks->setPosition(160.0f * i + 100, win.height - 25);
            addChild(sparks, 4);
        }
    }
}

// Ends the current hint by setting its item upright. The id is reset after the loop because the
// loop compares against it; -1 stands for no hint, which GalleryLayer::tutorialTap also tests.
void GameUI::setWuPinFindRota() {
    for (WuPinObject* item : common::m_vWuPin) {
        if (item && item->m_iId == WuPinTiShi && item->m_pSprite) item->m_pSprite->setRotation(0);
    }
    isLeft = true;
    WuPinTiShi = -1;
}

// Gives null when either the menu or the button is missing, so callers must check.
stage::MenuItem* GameUI::propButton(int prop) const {
    stage::Node* menu = getChildByTag(kPropMenuTagBase + prop);
    return menu ? dynamic_cast<stage::MenuItem*>(menu->getChildByTag(kPropButtonTagBase + prop))
                : nullptr;
}

// Opens the shop only from a running round and outside the tutorial. Setting the state to 2 first
// makes further taps here, on pause or on the back key do nothing while it stays 2.
void GameUI::shopCallback(stage::Ref*) {
    if (game_state != 1 || tutorialRunning()) return;
    game_state = 2;
    playClick();
    if (GameShop* shop = GameShop::create()) {
        stage::Stage::instance().getRunningScene()->addChild(shop, 0, GameShop::kTag);
    }
}

void GameUI::menuCloseCallback(stage::Ref*) {
    if (game_state != 1 || tutorialRunning()) return;
    playClick();
    game_state = 2;
    if (GamePause* pause = GamePause::create()) {
        stage::Stage::instance().getRunningScene()->addChild(pause, 0, GamePause::kTag);
    }
}

// Goes through the pause button's handler to get the same checks; the sender is unused there, so
// null will do.
void GameUI::keyBackClicked() {
    menuCloseCallback(nullptr);
}

// Has the signature of an action's call-back, but finds the bubble by tag and ignores the node it
// is given.
void GameUI::tishiCallback(stage::Node*) {
    removeChildByTag(kBubbleTag, true);
}
