/*
 * Builds a row of five cards half a screen apart and turns touches into swipes or taps. The touch
 * handlers record positions until touchEnded decides, and either sets the slide flag or passes the
 * release point to tapAt. draw() then moves the row one step per frame, and the global RoundId,
 * the index of the centred card, changes on a slide's last frame. While a slide runs, touches are
 * ignored. Leaving swaps a child of the running scene, except from the challenge card, which
 * replaces the scene.
 */
#include "screens/GameXuanGuan.h"

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "content/SoundManager.h"
#include "content/ZwoptexUtils.h"
#include "round/GamePlay.h"
#include "screens/GameMenuLayer.h"
#include "screens/GameRound.h"
#include "stage/sprite.h"
#include "stage/stage.h"
#include "stage/texture.h"
#include "stage/touch.h"
#include "state/GameEvents.h"
#include "state/GameState.h"
#include "widgets/LockedNotice.h"
#include "widgets/ScreenParts.h"
#include "widgets/ScreenShape.h"

namespace {

constexpr float kScreenW = 800, kScreenH = 480;
constexpr float kSideCardScale = 0.75f;

}  // namespace

GameXuanGuan* GameXuanGuan::create() {
    return stage::createObject<GameXuanGuan>();
}

GameXuanGuan::~GameXuanGuan() = default;

bool GameXuanGuan::init() {
    if (!stage::Layer::init()) return false;
    centreOnScreen(this);
    m_fBeginX = m_fLastX = m_fFirstReportX = 0;
    m_iSlideProgress = 0;
    m_iSlideDistance = static_cast<int>(kScreenW / 2);
    m_bTouching = m_bSliding = false;
    m_bTowardNext = true;
    // RoundId is global and may hold another card's index; it must agree with the loop below,
    // which puts card 1 at x 400 at full scale.
    RoundId = 1;

    // The background and the chapters' pictures, decoded side by side.
    std::vector<std::string> pictures{"background.jpg"};
    for (int i = 0; i < kCardCount; ++i) pictures.push_back("roundtu" + std::to_string(i) + ".png");
    // Needed only when some card gets a padlock: the last index is 4, so with RoundIDMax 4 the
    // loop below adds none.
    if (RoundIDMax < kCardCount - 1) pictures.emplace_back("suo.png");
    stage::TextureCache::instance().decodeAhead(pictures);

    addScreenBackground(this, "background.jpg");
    if (!addBackButton(this, kScreenH - 5, &GameXuanGuan::CloseCallback)) return false;

    // The card frame only gives the card its size (the tap area) and places the picture and
    // the padlock; it is never drawn. A bare node of that size does this: a see-through
    // sprite would fade its children with it.
    stage::Sprite* frame = ZwoptexUtils::getInstance()->getMenu1AniFrames("pp.png");
    if (!frame) return false;
    const stage::Size cardSize = frame->getContentSize();
    for (int i = 0; i < kCardCount; ++i) {
        stage::Node* card = stage::Node::create();
        card->setContentSize(cardSize);
        card->setAnchorPoint({0.5f, 0.5f});
        // The cards stand at x 0, 400, 800, 1200 and 1600, so shifting the whole row by 400
        // centres a neighbour.
        card->setPosition(i * kScreenW / 2, kScreenH / 2);
        card->setScale(i == 1 ? 1.0f : kSideCardScale);
        addChild(card, 1, kCardTagBase + i);
        m_pCards[i] = card;

        char name[32];
        std::snprintf(name, sizeof name, "roundtu%d.png", i);
        if (stage::Sprite* picture = stage::Sprite::create(name)) {
            picture->setPosition(cardSize.width / 2, cardSize.height / 2 - 18);
            card->addChild(picture, 0);
        }
        if (i > RoundIDMax) {
            if (stage::Sprite* padlock = stage::Sprite::create("suo.png")) {
                padlock->setPosition(cardSize.width / 2 - 17, cardSize.height / 2 - 3);
                card->addChild(padlock, 0, kPadlockTag);
            }
        }
    }
    return true;
}

void GameXuanGuan::onEnter() {
    stage::Layer::onEnter();
    stage::TouchDispatcher::instance().addTargetedDelegate(this, 1, false);
    GameEvents::report("screen chapters");
}

stage::Node* GameXuanGuan::card(int index) const {
    return index >= 0 && index < kCardCount ? m_pCards[index] : nullptr;
}

bool GameXuanGuan::touchBegan(stage::Touch* touch) {
    // Claimed but not recorded: m_bTouching stays false, which makes the later moves and the
    // release of this touch do nothing.
    if (m_bSliding) return true;
    m_fBeginX = m_fLastX = m_fFirstReportX = touch->getLocation().x;
    m_bTouching = true;
    return true;
}

void GameXuanGuan::touchMoved(stage::Touch* touch) {
    if (m_bSliding || !m_bTouching) return;
    m_fLastX = touch->getLocation().x;
    // startSlide leaves the progress alone, so this reset is what clears the 400 or -400 the
    // previous slide ended on. A touch that never moved counts as a tap, so a slide always starts
    // from 0.
    m_iSlideProgress = 0;
    m_fFirstReportX = std::numeric_limits<float>::quiet_NaN();
}

void GameXuanGuan::touchEnded(stage::Touch* touch) {
    // A touch that began while the row slid is ignored to its end, even when it ends after the
    // slide: read then, it would count as a tap (no move recorded) and open the card a quick
    // second swipe happens to be released on.
    if (m_bSliding || !m_bTouching) return;
    m_bTouching = false;
    bool tap = false;
    if (m_fLastX == m_fFirstReportX) {
        tap = true;
    } else if (m_fLastX > m_fBeginX) {
        // For a touch begun at 300, a last x of 350 is a tap and 351 slides back to the previous
        // card; leftward, 250 is a tap and 249 slides on to the next. A long swipe past an end
        // card does nothing, not even a tap.
        if (m_fLastX - kSwipeMin > m_fBeginX) {
            if (RoundId != 0) startSlide(false);
        } else {
            tap = true;
        }
    } else if (m_fLastX < m_fBeginX - kSwipeMin) {
        if (RoundId != kCardCount - 1) startSlide(true);
    } else {
        tap = true;
    }
    m_fLastX = m_fFirstReportX = 0;
    if (tap) tapAt(touch->getLocation());
}

void GameXuanGuan::startSlide(bool towardNext) {
    m_bTowardNext = towardNext;
    m_bSliding = true;
}

void GameXuanGuan::tapAt(stage::Vec2 location) {
    stage::Node* centred = card(RoundId);
    if (!centred) return;
    // The unscaled card: the centred one is at scale 1 anyway.
    const stage::Vec2 c = centred->getPosition();
    const stage::Size size = centred->getContentSize();
    // Only the centred card is tested, so a tap beside it does nothing; a point exactly on the
    // edge counts as outside.
    const bool inside = location.x > c.x - size.width / 2 && location.x < c.x + size.width / 2 &&
                        location.y > c.y - size.height / 2 && location.y < c.y + size.height / 2;
    if (!inside) return;

    stage::Stage& stage = stage::Stage::instance();
    if (RoundId == 0) {
        SoundManager::sharedSoundManager()->PlayEffect(sound_table[3], false);
        stage.replaceScene(GamePlay::scene());
        return;
    }
    // Chapter cards open up to RoundIDMax: with 2, card 2 opens and card 3 falls through to the
    // notice. Card 4 falls through whatever RoundIDMax is.
    if (RoundId >= 1 && RoundId <= 3 && RoundIDMax >= RoundId) {
        SoundManager::sharedSoundManager()->PlayEffect(sound_table[3], false);
        roundxiao = 1;
        retain();  // still inside our own touch handler
        autorelease();
        stage::Scene* scene = stage.getRunningScene();
        scene->removeChildByTag(kTag, true);
        if (GameRound* rounds = GameRound::create()) scene->addChild(rounds, 0, GameRound::kTag);
        return;
    }
    // A padlocked card says what opens it.
    LockedNotice::show(this, LockedNotice::lockedChapter(RoundId));
}

void GameXuanGuan::draw() {
    if (m_bSliding) slideOneFrame();
}

void GameXuanGuan::slideOneFrame() {
    const int d = m_iSlideDistance;
    // Scale change per step: 400 / 20 gives 20 steps, so k is 0.0125 and s reaches 0.25 at the
    // last one, the gap between a side card's 0.75 and 1.
    const float k = 0.25f / static_cast<float>(d / kSlideStep);
    const int next = m_bTowardNext ? RoundId + 1 : RoundId - 1;
    if (!card(RoundId) || !card(next)) {  // nothing beyond the end cards
        m_bSliding = false;
        return;
    }
    int step = 0;
    float s = 0;
    if (m_bTowardNext) {
        step = -kSlideStep;
        m_iSlideProgress -= kSlideStep;
        // 400 is a whole multiple of 20, so the twentieth step lands on -400 and the step stays
        // -20.
        if (m_iSlideProgress <= -d) {
            step = d - kSlideStep + m_iSlideProgress;
            m_iSlideProgress = -d;
        }
        s = static_cast<float>(-m_iSlideProgress / kSlideStep) * k;
    } else {
        step = kSlideStep;
        m_iSlideProgress += kSlideStep;
        if (m_iSlideProgress >= d) {
            step = kSlideStep - (m_iSlideProgress - d);
            m_iSlideProgress = d;
        }
        s = static_cast<float>(m_iSlideProgress / kSlideStep) * k;
    }
    for (stage::Node* c : m_pCards) c->setPositionX(c->getPositionX() + static_cast<float>(step));
    card(RoundId)->setScale(1 - s);
    card(next)->setScale(kSideCardScale + s);
    if (m_iSlideProgress == (m_bTowardNext ? -d : d)) {
        // Changed only now, since the two scale lines above need the outgoing card under RoundId
        // for the whole slide.
        RoundId = next;
        m_bSliding = false;
    }
}

void GameXuanGuan::CloseCallback(stage::Ref*) {
    SoundManager::sharedSoundManager()->PlayEffect(sound_table[3], false);
    stage::Scene* scene = stage::Stage::instance().getRunningScene();
    retain();  // the close button's menu is ours and still on the call stack
    autorelease();
    scene->removeChildByTag(kTag, true);
    if (GameMenuLayer* menu = GameMenuLayer::create())
        scene->addChild(menu, 0, GameMenuLayer::kTag);
}
