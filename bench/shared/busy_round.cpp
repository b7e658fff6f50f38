/*
 * Drives a round through queued touches and the game's shared globals. start() seeds and opens the
 * round, picks the tap points once, then steps the game until a notice is fully down. The caller
 * then runs prepareStep() before every further step, and start() must have succeeded first, since
 * it supplies the game, the held clock and two non-empty lists of points. The free functions at
 * the top read the running scene's direct children to tell which effects and notices are up.
 */
#include "shared/busy_round.h"

#include <algorithm>
#include <set>

#include "content/WuPin.h"
#include "game_harness.h"
#include "round/GalleryLayer.h"
#include "round/GameEffect.h"
#include "round/GameTiShi.h"
#include "round/GameUI.h"
#include "save/common.h"
#include "stage/atlas_label.h"
#include "stage/sprite.h"
#include "stage/stage.h"
#include "state/GameRandom.h"
#include "state/GameState.h"

namespace bench {

namespace {

constexpr int kMaxPlaces = 8;
constexpr int kWarmUpSteps = 120;  // two seconds: the effects of a second of taps are up
// Bounds the wait for a notice: at the same 60 steps a second, 300 steps are five seconds, after
// which start() gives up and returns false.
constexpr int kMaxWaitSteps = 300;
constexpr int kItemZ = 1;

stage::Scene* runningScene() {
    return stage::Stage::instance().getRunningScene();
}

// Capped at 3 whatever roundFindType holds, as the result bounds the indexes into m_vfind and
// m_iTiShiNum.
int openSlots() {
    return std::min(roundFindType, 3);
}

bool isTarget(int category) {
    for (int k = 0; k < openSlots(); ++k) {
        // A slot whose second number has dropped to zero no longer makes its category a target, so
        // the answer can change during a round.
        if (common::m_vfind[k][1] > 0 && common::m_vfind[k][0] == category) return true;
    }
    return false;
}

// A tap on this item costs seconds and leaves it where it is.
bool isWrongItem(const WuPinObject& item) {
    // Lamps and coins are ruled out before the categories are looked at, and so is a kind that has
    // no category list.
    if (item.m_iKind == kLampKind || item.m_iKind == kCoinKind) return false;
    const std::vector<int>* categories = categoriesOfKind(item.m_iKind);
    if (!categories) return false;
    return std::none_of(categories->begin(), categories->end(), isTarget);
}

// Items whose picture lies under a point of the picture, as a tap finds them.
std::vector<const WuPinObject*> itemsUnder(stage::Vec2 local) {
    // The point is in the picture's own coordinates, like m_pos, not in screen points. Whole
    // bounding boxes are tested, so transparent corners count as part of an item.
    std::vector<const WuPinObject*> under;
    for (const WuPinObject* item : common::m_vWuPin) {
        if (item->m_pSprite && item->m_pSprite->getBoundingBox().containsPoint(local))
            under.push_back(item);
    }
    return under;
}

// A screen point over anything the HUD draws, which a tap there could reach.
bool overHud(const stage::Node& node, stage::Vec2 p) {
    if (!node.isVisible()) return false;
    const bool draws =
        dynamic_cast<const stage::Sprite*>(&node) || dynamic_cast<const stage::AtlasLabel*>(&node);
    if (draws) {
        const stage::Size s = node.getContentSize();
        const stage::Node* parent = node.getParent();
        stage::Rect box = node.getBoundingBox();
        // getBoundingBox() is in the parent's space, so the box goes through the parent's
        // transform before it is compared with a screen point.
        if (parent) box = parent->nodeToWorldTransform().applyToRect(box);
        if (s.width > 0 && s.height > 0 && box.containsPoint(p)) return true;
    }
    for (const stage::Node* child : node.getChildren()) {
        if (overHud(*child, p)) return true;
    }
    return false;
}

const GameTiShi* notice() {
    if (stage::Scene* scene = runningScene()) {
        for (const stage::Node* child : scene->getChildren()) {
            if (const auto* n = dynamic_cast<const GameTiShi*>(child)) return n;
        }
    }
    return nullptr;
}

}  // namespace

int effectsOnScreen() {
    int n = 0;
    if (stage::Scene* scene = runningScene()) {
        for (const stage::Node* child : scene->getChildren())
            n += dynamic_cast<const GameEffect*>(child) ? 1 : 0;
    }
    return n;
}

bool noticeOnScreen() {
    return notice() != nullptr;
}

bool noticeFullyDown() {
    const GameTiShi* n = notice();
    return n && n->getPositionY() == 0;
}

bool BusyRound::start(GameHarness& game, int chapter, int round, long seed) {
    m_game = &game;
    // Seeded before the round is started, so that what startRound() draws from the game's
    // generator repeats from run to run.
    seedGameRandom(seed);
    game.startRound(chapter, round);
    m_clock = common::m_iGameTime;
    findTapPlaces();
    // prepareStep() takes a remainder by the size of each list, so an empty one would divide by
    // zero.
    if (m_wrong.empty() || m_empty.empty()) return false;
    for (int i = 0; i < kWarmUpSteps; ++i) {
        prepareStep();
        game.step();
    }
    for (int i = 0; i < kMaxWaitSteps && !noticeFullyDown(); ++i) {
        prepareStep();
        game.step();
    }
    return noticeFullyDown() && game_state == 1;
}

void BusyRound::findTapPlaces() {
    m_wrong.clear();
    m_empty.clear();
    stage::Scene* scene = runningScene();
    const stage::Node* picture = scene ? scene->getChildByTag(GalleryLayer::kTag) : nullptr;
    const stage::Node* hud = scene ? scene->getChildByTag(GameUI::kTag) : nullptr;
    if (!picture || !hud) return;
    const stage::Size win = stage::Stage::instance().getWinSize();
    auto onPicture = [&](stage::Vec2 p) {
        return p.x > 10 && p.x < win.width - 10 && p.y > 10 && p.y < win.height - 10 &&
               !overHud(*hud, p);
    };

    for (const WuPinObject* item : common::m_vWuPin) {
        if (int(m_wrong.size()) >= kMaxPlaces) break;
        const stage::Vec2 p = picture->convertToWorldSpace(item->m_pos);
        if (!isWrongItem(*item) || !onPicture(p)) continue;
        const auto under = itemsUnder(item->m_pos);
        // Items overlap: one target, lamp or coin under the point is enough to drop it, as the tap
        // could reach that instead.
        if (std::all_of(under.begin(), under.end(),
                        [](const WuPinObject* i) { return isWrongItem(*i); }))
            m_wrong.push_back(p);
    }
    // Scans a coarse grid from (20, 20), with x going 20, 73, 126 and y going 20, 57, 94, until
    // eight empty points are found.
    for (float y = 20; y < win.height && int(m_empty.size()) < kMaxPlaces; y += 37) {
        for (float x = 20; x < win.width && int(m_empty.size()) < kMaxPlaces; x += 53) {
            const stage::Vec2 p(x, y);
            if (onPicture(p) && itemsUnder(picture->convertToNodeSpace(p)).empty())
                m_empty.push_back(p);
        }
    }

    std::set<const stage::Texture*> sheets;
    m_itemSprites = 0;
    for (const stage::Node* child : picture->getChildren()) {
        const auto* sprite = dynamic_cast<const stage::Sprite*>(child);
        if (!sprite || child->getZOrder() != kItemZ) continue;
        sheets.insert(sprite->getTexture());
        ++m_itemSprites;
    }
    m_itemSheets = int(sheets.size());
    // The set is ordered by pointer, so with several sheets this is an arbitrary one; itemSheets()
    // tells whether it is the only one.
    m_itemSheet = sheets.empty() ? nullptr : *sheets.begin();
}

void BusyRound::prepareStep() {
    common::m_iGameTime = m_clock;
    m_game->clearSounds();
    if (!noticeOnScreen()) {
        for (int s = 0; s < openSlots(); ++s) m_iTiShiNum[s] = 1;
        if (GameTiShi* n = GameTiShi::create()) runningScene()->addChild(n, 0, GameTiShi::kTag);
    }
    // Even taps go to wrong items and odd ones to empty places, and halving the count moves both
    // lists on together: taps 0, 1, 2, 3 use wrong 0, empty 0, wrong 1, empty 1. With eight wrong
    // places, tap 16 is back at wrong 0.
    const std::vector<stage::Vec2>& places = m_taps % 2 == 0 ? m_wrong : m_empty;
    const stage::Vec2 p = places[size_t(m_taps / 2) % places.size()];
    ++m_taps;
    stage::Stage::instance().queueTouchDown(p);
    stage::Stage::instance().queueTouchUp(p);
}

}  // namespace bench
