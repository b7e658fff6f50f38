// What a touch that ends on the picture does: a drag ends, a tap finds, punishes or
// collects the items under it.
#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "content/WuPin.h"
#include "content/ZwoptexUtils.h"
#include "round/GalleryLayer.h"
#include "round/GalleryLayerInternal.h"
#include "round/GameEffect.h"
#include "round/GameUI.h"
#include "stage/action.h"
#include "stage/sprite.h"
#include "stage/touch.h"
#include "state/GameEvents.h"
#include "state/GameRandom.h"

using gallery::playSound;
using gallery::winSize;

namespace {

constexpr float kCollectSeconds = 0.7f;
constexpr int kGoldWrongTapFrames = 180;  // 3 s, whatever the skills
constexpr int kLampSeconds = 10;
constexpr int kLampGold = 10;

int openSlots() {
    return roundFindType < 3 ? roundFindType : 3;
}

}  // namespace

LampOutcome lampOutcome(int roll, int skill8) {
    if (roll <= 35 - skill8) return LampOutcome::kTextbook;
    if (roll > 90) return LampOutcome::kTimeLost;
    if (roll > 75) return LampOutcome::kTimeGained;
    return LampOutcome::kGold;
}

const char* lampOutcomeName(LampOutcome outcome) {
    switch (outcome) {
        case LampOutcome::kTextbook:
            return "book";
        case LampOutcome::kGold:
            return "gold";
        case LampOutcome::kTimeGained:
            return "time+";
        case LampOutcome::kTimeLost:
            return "time-";
    }
    return "";
}

void GalleryLayer::touchEnded(stage::Touch* touch) {
    if (game_state != 1) {
        // No finger is left to follow: a drag cut off by the pause layer (the back key
        // under the finger) neither glides nor moves the picture once the round runs again.
        m_drag.cancel();
        return;
    }
    m_drag.lift(touch->getLocation().x);
    // The finger's last moves: the picture is where the finger left it before the tap is
    // told from a drag.
    if (const float dx = m_drag.takeFingerMove(); dx != 0) scrollBy(dx);
    const float d = m_drag.lastX() - m_drag.startX();
    // A touch that moved the picture, or stopped its glide, is a drag, however close to
    // its start it ends.
    const bool tap = !m_bPictureMoved && !m_bStoppedGlide && std::fabs(d) < kTapReach;
    if (dianPic != -1) {
        // An item is being collected: the tap waits for the collection's end.
        if (tap) {
            m_bTapKept = true;
            m_keptTap = touch->getLocation();
        }
        return;
    }
    if (tap) answerTap(touch->getLocation());
    // Where the picture comes to rest: now (after the tap, which in the tutorial brings an
    // item to the middle), or at the end of its glide.
    m_bRestDue = true;
    if (!m_drag.isGliding()) pictureAtRest();
}

void GalleryLayer::answerTap(stage::Vec2 screen) {
    const stage::Vec2 p = convertToNodeSpace(screen);
    if (tutorialRunning()) {
        tutorialTap(p);
        return;
    }
    // Where the HUD's bands cover the picture the player sees no item: a tap that falls
    // through there (beside the buttons, on a cooling prop) finds and costs nothing.
    auto* ui = dynamic_cast<GameUI*>(gallery::hud());
    if (ui && ui->hidesPicture(screen)) return;
    resolveTap(p);
}

bool GalleryLayer::isUnder(const WuPinObject& item, stage::Vec2 p) {
    if (!item.m_pSprite) return false;
    const stage::Rect box = item.m_pSprite->getBoundingBox();
    // A collected coin stays at scale 0: nothing the player can see, nothing to tap.
    if (box.size.width <= 0 || box.size.height <= 0) return false;
    return box.containsPoint(p);
}

namespace {

// The item pictures a tap can reach, from the top of the drawing down, each with the
// transform from the picture's space into its own worked out once: a search over many
// points (the tap point of an item) asks every one of them at every point. Textbooks, the
// error mark and the glows are not items and let the tap through, so they are left out,
// as are hidden pictures and pictures scaled to nothing.
struct Reachable {
    const stage::Sprite* sprite;
    stage::Transform toSprite;
    int index;  // in common::m_vWuPin
};

std::vector<Reachable> reachableItems(const std::vector<stage::Node*>& children) {
    // Each item's index by its picture, sorted by picture (the first item showing it
    // first), so that a picture's item is found without a scan of every item.
    std::vector<std::pair<const stage::Sprite*, int>> indexOf;
    indexOf.reserve(common::m_vWuPin.size());
    for (size_t i = 0; i < common::m_vWuPin.size(); ++i)
        indexOf.emplace_back(common::m_vWuPin[i]->m_pSprite, int(i));
    const auto before = [](const std::pair<const stage::Sprite*, int>& a,
                           const std::pair<const stage::Sprite*, int>& b) {
        if (a.first != b.first) return std::less<const stage::Sprite*>()(a.first, b.first);
        return a.second < b.second;
    };
    std::sort(indexOf.begin(), indexOf.end(), before);
    std::vector<Reachable> items;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* sprite = dynamic_cast<const stage::Sprite*>(*it);
        if (!sprite || !sprite->isVisible() || sprite->getScaleX() == 0 || sprite->getScaleY() == 0)
            continue;
        const auto found =
            std::lower_bound(indexOf.begin(), indexOf.end(), std::pair(sprite, -1), before);
        if (found != indexOf.end() && found->first == sprite)
            items.push_back({sprite, sprite->nodeToParentTransform().inverse(), found->second});
    }
    return items;
}

int indexAt(const std::vector<Reachable>& items, stage::Vec2 p) {
    for (const Reachable& item : items)
        if (item.sprite->isOpaqueAt(item.toSprite.apply(p))) return item.index;
    return -1;
}

// The rectangle a reachable picture covers as drawn, in the picture layer's space.
stage::Rect drawnRect(const Reachable& item) {
    const stage::Vec2 o = item.sprite->quadOrigin();
    const stage::Size size = item.sprite->getTextureRect().size;
    return item.sprite->nodeToParentTransform().applyToRect(
        stage::Rect(o.x, o.y, size.width, size.height));
}

// Of the pictures a tap can reach, those that decide whether a point in `box` answers with
// `sprite`: the ones drawn over it and itself (nothing under it is asked before it), and of
// those only the ones whose picture reaches into the box (give or take a point, for the
// rounding). A search over the box's points asks just these, with the same answers.
std::vector<Reachable> decidersOf(const std::vector<Reachable>& items, const stage::Sprite* sprite,
                                  const stage::Rect& box) {
    constexpr float kMargin = 1;
    const stage::Rect near(box.origin.x - kMargin, box.origin.y - kMargin,
                           box.size.width + 2 * kMargin, box.size.height + 2 * kMargin);
    std::vector<Reachable> deciders;
    for (const Reachable& item : items) {
        if (item.sprite == sprite || drawnRect(item).intersects(near)) deciders.push_back(item);
        if (item.sprite == sprite) break;
    }
    return deciders;
}

// Of the pictures a tap can reach, those whose drawn picture reaches into `box`.
std::vector<Reachable> reachingInto(const std::vector<Reachable>& items, const stage::Rect& box) {
    std::vector<Reachable> out;
    for (const Reachable& item : items)
        if (drawnRect(item).intersects(box)) out.push_back(item);
    return out;
}

// The points within a fingertip's reach of a tap, half a point apart, nearest first (ties
// in a fixed order, so that a seed plays the same way again).
const std::vector<stage::Vec2>& fingertipOffsets() {
    static const std::vector<stage::Vec2> offsets = [] {
        constexpr float kStep = 0.5f;
        const int n = static_cast<int>(GalleryLayer::kFingertipReach / kStep);
        std::vector<std::pair<int, stage::Vec2>> byDistance;
        for (int y = -n; y <= n; ++y) {
            for (int x = -n; x <= n; ++x) {
                const int d = x * x + y * y;
                if (d > 0 && d <= n * n) byDistance.push_back({d, {x * kStep, y * kStep}});
            }
        }
        std::stable_sort(byDistance.begin(), byDistance.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<stage::Vec2> out;
        for (const auto& entry : byDistance) out.push_back(entry.second);
        return out;
    }();
    return offsets;
}

}  // namespace

int GalleryLayer::itemIndexAt(stage::Vec2 p) const {
    return indexAt(reachableItems(getChildren()), p);
}

bool GalleryLayer::tapPointOf(int index, stage::Vec2& out) const {
    if (index < 0 || index >= static_cast<int>(common::m_vWuPin.size())) return false;
    const stage::Sprite* sprite = common::m_vWuPin[index]->m_pSprite;
    if (!sprite) return false;
    const stage::Rect box = sprite->getBoundingBox();
    const std::vector<Reachable> items = decidersOf(reachableItems(getChildren()), sprite, box);
    const stage::Vec2 centre(box.midX(), box.midY());
    if (indexAt(items, centre) == index) {
        out = centre;
        return true;
    }
    // A grid of 3-point steps over the box, the point nearest the centre.
    constexpr float kStep = 3;
    float best = -1;
    for (float y = box.minY() + kStep / 2; y < box.maxY(); y += kStep) {
        for (float x = box.minX() + kStep / 2; x < box.maxX(); x += kStep) {
            const float d = (x - centre.x) * (x - centre.x) + (y - centre.y) * (y - centre.y);
            if ((best < 0 || d < best) && indexAt(items, {x, y}) == index) {
                best = d;
                out = {x, y};
            }
        }
    }
    return best >= 0;
}

bool GalleryLayer::takesReachedTap(const WuPinObject& item) {
    if (item.m_iKind == kCoinKind || item.m_iKind == kLampKind) return true;
    // In a gold round every other picture is a wrong tap.
    if (game_tsgk) return false;
    const std::vector<int>* categories = categoriesOfKind(item.m_iKind);
    if (!categories) return false;
    for (int k = 0; k < openSlots(); ++k) {
        const std::vector<int>& slot = common::m_vfind[k];
        if (slot[1] > 0 &&
            std::find(categories->begin(), categories->end(), slot[0]) != categories->end())
            return true;
    }
    return false;
}

int GalleryLayer::reachedItemIndex(stage::Vec2 p) const {
    const float reach = kFingertipReach;
    const std::vector<Reachable> near = reachingInto(
        reachableItems(getChildren()), stage::Rect(p.x - reach, p.y - reach, 2 * reach, 2 * reach));
    if (near.empty()) return -1;
    auto* ui = dynamic_cast<GameUI*>(gallery::hud());
    for (const stage::Vec2& offset : fingertipOffsets()) {
        const stage::Vec2 q = p + offset;
        const int i = indexAt(near, q);
        if (i < 0 || !takesReachedTap(*common::m_vWuPin[i])) continue;
        // What the HUD's bands cover, or lies off the screen, is out of the player's sight.
        const stage::Vec2 screen = convertToWorldSpace(q);
        if (screen.x < 0 || screen.x > winSize().width || (ui && ui->hidesPicture(screen)))
            continue;
        return i;
    }
    return -1;
}

void GalleryLayer::resolveTap(stage::Vec2 p) {
    // The item the player sees under the finger answers the tap; where none is solid
    // there, the nearest one within a fingertip that the tap would find or collect: the
    // reach only ever finds, it never fines.
    int i = itemIndexAt(p);
    if (i < 0) i = reachedItemIndex(p);
    if (i < 0) return;
    const WuPinObject& item = *common::m_vWuPin[i];
    if (item.m_iKind == kLampKind) {
        collectLamp(i);
    } else if (item.m_iKind == kCoinKind) {
        collectCoin(i);
    } else if (game_tsgk) {
        setWuPinFindRota();
        wrongTap(item, kGoldWrongTapFrames / 60);
    } else if (lowerTargets(item)) {
        findItem(i);
    } else {
        removeHint();
        setWuPinFindRota();
        wrongTap(item, 7 - skillValue(5));
    }
}

bool GalleryLayer::lowerTargets(const WuPinObject& item, int slots) {
    const std::vector<int>* categories = categoriesOfKind(item.m_iKind);
    if (!categories) return false;
    bool found = false;
    for (int k = 0; k < std::min(slots, openSlots()); ++k) {
        std::vector<int>& slot = common::m_vfind[k];
        for (int c : *categories) {
            if (slot[1] > 0 && slot[0] == c) {
                slot[1] -= 1;
                found = true;
            }
        }
    }
    // The item leaves the picture once, however many slots it answered.
    if (found) {
        for (int c : *categories) common::m_vTypeNum[c] -= 1;
    }
    return found;
}

void GalleryLayer::startCollect(int index) {
    dianPic = index;
    common::m_vWuPin[index]->m_pSprite->runAction(stage::Sequence::create({
        stage::Spawn::create({stage::RotateBy::create(kCollectSeconds, 360),
                              stage::ScaleTo::create(kCollectSeconds, 0)}),
        stage::CallFuncN::create(this, &GalleryLayer::callBack),
    }));
}

void GalleryLayer::collectLamp(int index) {
    const WuPinObject& lamp = *common::m_vWuPin[index];
    setWuPinFindRota();
    playSound("dtrue.ogg");
    removeChildByTag(kGlowTagBase + lamp.m_iId, true);
    startCollect(index);
}

void GalleryLayer::collectCoin(int index) {
    const WuPinObject& coin = *common::m_vWuPin[index];
    dianPic = index;
    playSound("dtrue.ogg");
    // Gone at once; the reward comes with the next action step.
    coin.m_pSprite->runAction(stage::Sequence::create({
        stage::ScaleTo::create(0, 0),
        stage::CallFuncN::create(this, &GalleryLayer::callBack),
    }));
    m_iFindNum += 1;
    GameEvents::report("coin %d", coin.m_iId);
}

void GalleryLayer::wrongTap(const WuPinObject& item, int seconds) {
    if (m_pErrorMark) {
        m_pErrorMark->setPosition(item.m_pos);
        m_pErrorMark->setVisible(true);
    }
    m_iErrorFrames = 0;
    common::m_iGameTime -= 60 * seconds;
    const stage::Vec2 top = itemTop(item);
    GameEffect::show(GameEffect::kTimeLost, seconds, top.x, top.y);
    playSound("dfalse.ogg");
    GameEvents::report("wrong %d", item.m_iId);
}

void GalleryLayer::findItem(int index) {
    const WuPinObject& item = *common::m_vWuPin[index];
    removeHint();
    setWuPinFindRota();
    startCollect(index);
    const int seconds = 1 + skillValue(4);
    timeBonus(seconds);
    const stage::Vec2 top = itemTop(item);
    GameEffect::show(GameEffect::kTimeGained, seconds, top.x, top.y);
    playSound("dtrue.ogg");
    if (RoundId == 0) m_iFindNum += 1;
    GameEvents::report("found %d", item.m_iId);
}

void GalleryLayer::removeHint() {
    removeChildByTag(kHintTag, true);
}

stage::Vec2 GalleryLayer::itemTop(const WuPinObject& item) const {
    return {item.m_pos.x + getPositionX(), item.m_pos.y + item.m_fHeight / 2};
}

void GalleryLayer::timeBonus(int seconds) {
    common::m_iGameTime += 60 * seconds;
    // Checked with the clock already raised.
    if (static_cast<float>(common::m_iGameTime + 60 * seconds) > gameTimeMax) {
        gameTimeMax += static_cast<float>(60 * seconds);
    }
}

// --- the end of a collection ---------------------------------------------------------

void GalleryLayer::callBack(stage::Node*) {
    const int index = dianPic;
    if (index >= 0 && index < static_cast<int>(common::m_vWuPin.size())) {
        WuPinObject& item = *common::m_vWuPin[index];
        if (item.m_iKind == kLampKind) {
            lampReward(item);
        } else if (item.m_iKind == kCoinKind) {
            const stage::Vec2 top = itemTop(item);
            GameEffect::show(GameEffect::kGold, 1, top.x, top.y);
            gainGold(1);
            common::saveGame();
        }
        // A gold round's coins stay where they were, invisible.
        if (!game_tsgk) replaceItem(item);
    }
    dianPic = -1;
    m_drag.stopFollowing();
    if (m_bTapKept) {
        m_bTapKept = false;
        if (game_state == 1) answerTap(m_keptTap);
    }
}

void GalleryLayer::lampReward(const WuPinObject& lamp) {
    const int roll = static_cast<int>(100 * randomFraction());
    const LampOutcome outcome = lampOutcome(roll, skillValue(8));
    GameEvents::report("lamp %d %s", lamp.m_iId, lampOutcomeName(outcome));
    switch (outcome) {
        case LampOutcome::kTextbook:
            dropTextbook();
            break;
        case LampOutcome::kTimeLost:
            GameEffect::show(GameEffect::kTimeLost, kLampSeconds, 0, 0);
            common::m_iGameTime -= 60 * kLampSeconds;
            playSound("deng_time2.ogg");
            break;
        case LampOutcome::kTimeGained:
            GameEffect::show(GameEffect::kTimeGained, kLampSeconds, 0, 0);
            timeBonus(kLampSeconds);
            playSound("deng_time1.ogg");
            break;
        case LampOutcome::kGold:
            GameEffect::show(GameEffect::kGold, kLampGold, 0, 0);
            gainGold(kLampGold);
            common::saveGame();
            playSound("deng_jinbi.ogg");
            break;
    }
}

void GalleryLayer::dropTextbook() {
    stage::Sprite* book = ZwoptexUtils::getInstance()->getGamePlayAniFrames("keben.png");
    if (book) {
        const stage::Size win = winSize();
        // From the screen's top-left corner to its middle; it scrolls with the picture.
        book->setPosition(-getPositionX(), win.height);
        book->setScale(0.3f);
        addChild(book, 2, kBookTagBase + isKeBen);
        const float stay = static_cast<float>(10 - skillValue(6));
        book->runAction(stage::Sequence::create({
            stage::Spawn::create({stage::MoveBy::create(0.3f, {win.width / 2, -win.height / 2}),
                                  stage::RotateBy::create(0.3f, 360),
                                  stage::ScaleTo::create(0.3f, 1)}),
            stage::DelayTime::create(0.1f),
            stage::DelayTime::create(stay),
            stage::FadeOut::create(1),
            stage::CallFuncN::create(this, &GalleryLayer::keBenCallBack),
        }));
    }
    isKeBen += 1;
    playSound("deng_book.ogg");
}

void GalleryLayer::replaceItem(WuPinObject& item) {
    // Lamps come back only in the challenge mode.
    const int kind = drawKind(item.m_iType, RoundId == 0, item.m_iKind);
    if (kind < 0) return;
    stage::Sprite* old = item.m_pSprite;
    item.m_pSprite = nullptr;
    stage::Sprite* sprite = itemSprite(kind);
    const int tilt = drawTilt();
    item.m_iKind = kind;
    if (sprite) {
        sprite->setPosition(item.m_pos);
        sprite->setRotation(static_cast<float>(tilt));
        // In the place of the one it replaces: the drawing order stays the list's, so
        // what the player sees on top is what a tap answers.
        if (old) {
            replaceChild(old, sprite, true);
        } else {
            addChild(sprite, kItemZ);
        }
        item.m_pSprite = sprite;
    } else if (old) {
        removeChild(old, true);
    }
    if (const std::vector<int>* categories = categoriesOfKind(kind)) {
        for (int c : *categories) common::m_vTypeNum[c] += 1;
    }
    if (kind == kLampKind) addLampGlow(item);
    GameEvents::report("replace %d %d %d", item.m_iId, kind, tilt);
}

void GalleryLayer::keBenCallBack(stage::Node* node) {
    if (node) removeChild(node, true);
    isKeBen -= 1;
}
