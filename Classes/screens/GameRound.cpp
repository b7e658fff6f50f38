#include "screens/GameRound.h"

#include <algorithm>
#include <cstdio>

#include "content/SoundManager.h"
#include "content/ZwoptexUtils.h"
#include "round/GamePlay.h"
#include "screens/GameXuanGuan.h"
#include "stage/atlas_label.h"
#include "stage/radial_progress.h"
#include "stage/sprite.h"
#include "stage/stage.h"
#include "stage/touch.h"
#include "state/GameEvents.h"
#include "state/GameState.h"
#include "state/System.h"
#include "widgets/LabelAtlasNum.h"
#include "widgets/LockedNotice.h"
#include "widgets/ScreenParts.h"
#include "widgets/ScreenShape.h"

namespace {

constexpr float kScreenW = 800, kScreenH = 480;

// The card grid: column j, row i (top row first) start at (132 j, 125 i) from the top left.
constexpr float kColumnStep = 132, kRowStep = 125;
// Two atlas cells (56 wide, the digit's ink some 40 of it) are wider than a card (100): a
// two-digit number is drawn a little smaller, each digit on its own, their inks close
// together, so that the pair keeps a margin to the card's sides.
constexpr float kTwoDigitScale = 0.8f;
constexpr float kDigitPitch = 34;

bool isOpen(int round) {
    return RoundMax[RoundId - 1] >= round;
}

}  // namespace

GameRound* GameRound::create() {
    return stage::createObject<GameRound>();
}

GameRound::~GameRound() = default;

int GameRound::index(int round) {
    return (RoundId - 1) * 15 + round - 1;
}

bool GameRound::init() {
    if (!stage::Layer::init()) return false;
    centreOnScreen(this);
    const float h = kScreenH;
    ZwoptexUtils* sheets = ZwoptexUtils::getInstance();

    addScreenBackground(this, "roundbg.jpg");
    if (!addBackButton(this, h - 5, &GameRound::CloseCallback)) return false;
    char name[32];
    std::snprintf(name, sizeof name, "rp%d.png", RoundId);
    if (stage::Sprite* title = sheets->getMenuAniFrames(name)) {
        title->setAnchorPoint({0.5f, 1});
        title->setPosition(kScreenW / 2, h);
        addChild(title, 1);
    }

    for (int i = 0; i < kRows; ++i) {
        for (int j = 0; j < kColumns; ++j) {
            const int n = kColumns * i + j + 1;
            const float x0 = kColumnStep * j, y0 = kRowStep * i;
            const bool open = isOpen(n);
            const bool gold = isGoldRoundIndex(index(n));

            if (!open) {
                if (stage::Sprite* padlock = sheets->getMenuAniFrames("rsuo.png")) {
                    padlock->setAnchorPoint({0, 1});
                    padlock->setPosition(x0 + 90, h - (y0 + 95));
                    addChild(padlock, 2);
                }
            } else {
                if (gold) {
                    if (stage::Sprite* disc = sheets->getMenu1AniFrames("rload.png")) {
                        stage::RadialProgress* ring = stage::RadialProgress::create(disc);
                        ring->setAnchorPoint({0.5f, 0.5f});
                        ring->setPercentage(100);
                        ring->setPosition(x0 + 129, h - (y0 + 135));
                        addChild(ring, 2);
                        m_pProgress[index(n)] = ring;
                        m_fPercent[index(n)] = 100;
                    }
                }
                addRoundNumber(n, {x0 + 130, h - (y0 + 130)});
            }
            const int stars = open ? roundstar[index(n)] : 0;
            for (int k = 0; k < 3; ++k) {
                if (stage::Sprite* mark =
                        sheets->getJiNengAniFrames(k < stars ? "rhx.png" : "rx.png")) {
                    mark->setAnchorPoint({0, 1});
                    mark->setPosition(x0 + 70 + 40 * k, h - (y0 + 155));
                    addChild(mark, 2);
                }
            }
            const char* cardFile = !open ? "02.png" : gold ? "03.png" : "01.png";
            if (stage::Sprite* card = stage::Sprite::create(cardFile)) {
                card->setAnchorPoint({0, 1});
                card->setPosition(x0 + 80, h - (y0 + 85));
                addChild(card, 1, kCardTagBase + n);
            }
        }
    }
    return true;
}

void GameRound::addRoundNumber(int n, stage::Vec2 centre) {
    const int digits[2] = {n / 10, n % 10};
    const bool two = n >= 10;
    for (int k = two ? 0 : 1; k < 2; ++k) {
        stage::AtlasLabel* digit = LabelAtlasNum::create(digits[k], "numgk.png", 56, 66);
        if (!digit) continue;
        digit->setAnchorPoint({0.5f, 0.5f});
        const float offset = two ? (k == 0 ? -kDigitPitch / 2 : kDigitPitch / 2) : 0;
        digit->setPosition(centre.x + offset, centre.y);
        if (two) digit->setScale(kTwoDigitScale);
        addChild(digit, 2);
    }
}

void GameRound::onEnter() {
    stage::Layer::onEnter();
    stage::TouchDispatcher::instance().addTargetedDelegate(this, 1, false);
    GameEvents::report("screen rounds %d", RoundId);
}

float GameRound::coolDownPercentage(int64_t stamp, int64_t now) {
    // Never played, or stamped later than now: the device clock was ahead when the round
    // was played and has been set back since. Waiting for the clock to pass the stamp
    // could take a year; the round counts as cooled down.
    if (stamp == 0 || stamp > now) return 0;
    const int64_t seconds = (now - stamp) / 1000;
    if (seconds >= kCoolDownSeconds) return 0;
    return static_cast<float>(100 - seconds / 12);
}

void GameRound::draw() {
    const int64_t now = System::currentTimeMillis();
    for (int n = 1; n <= kRows * kColumns; ++n) {
        stage::RadialProgress* ring = m_pProgress[index(n)];
        const int64_t stamp = m_lTime[index(n)];
        if (!ring || stamp == -1) continue;
        m_fPercent[index(n)] = coolDownPercentage(stamp, now);
        ring->setPercentage(m_fPercent[index(n)]);
    }
}

int GameRound::coolDownMinutesLeft(int64_t stamp, int64_t now) {
    const int64_t seconds = std::max<int64_t>(0, (now - stamp) / 1000);
    const int64_t left = std::max<int64_t>(0, kCoolDownSeconds - seconds);
    return static_cast<int>(std::max<int64_t>(1, (left + 59) / 60));
}

float GameRound::percentage(int round) const {
    return m_fPercent[index(round)];
}

stage::RadialProgress* GameRound::progress(int round) const {
    return m_pProgress[index(round)];
}

// The cards as drawn are the places to tap: a separate hit grid with other spacing would miss
// the left part of the fifth column's cards and the low part of the top row's, or pick a
// neighbour.
int GameRound::roundAt(stage::Vec2 location) const {
    const stage::Vec2 p = convertToNodeSpace(location);
    for (int n = 1; n <= kRows * kColumns; ++n) {
        const stage::Node* card = getChildByTag(kCardTagBase + n);
        if (!card) continue;
        const stage::Rect box = card->getBoundingBox();
        if (p.x > box.minX() && p.x < box.maxX() && p.y > box.minY() && p.y < box.maxY()) return n;
    }
    return 0;
}

bool GameRound::touchBegan(stage::Touch*) {
    return true;
}

void GameRound::touchMoved(stage::Touch*) {}

void GameRound::touchEnded(stage::Touch* touch) {
    const int n = roundAt(touch->getLocation());
    if (n == 0) return;
    // A closed card says why: what opens it, or how long its gold round still cools down.
    if (!isOpen(n)) {
        LockedNotice::show(this, LockedNotice::lockedRound(n));
        return;
    }
    if (m_fPercent[index(n)] > 0) {
        const int64_t stamp = m_lTime[index(n)];
        LockedNotice::show(this, LockedNotice::coolingGoldRound(
                                     coolDownMinutesLeft(stamp, System::currentTimeMillis())));
        return;
    }
    SoundManager::sharedSoundManager()->PlayEffect(sound_table[3], false);
    roundxiao = n;
    stage::Stage::instance().replaceScene(GamePlay::scene());
}

void GameRound::CloseCallback(stage::Ref*) {
    SoundManager::sharedSoundManager()->PlayEffect(sound_table[3], false);
    stage::Scene* scene = stage::Stage::instance().getRunningScene();
    retain();  // the close button's menu is ours and still on the call stack
    autorelease();
    scene->removeChildByTag(kTag, true);
    if (GameXuanGuan* chapters = GameXuanGuan::create()) {
        scene->addChild(chapters, 0, GameXuanGuan::kTag);
    }
}
