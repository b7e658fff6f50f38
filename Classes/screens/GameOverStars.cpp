// The result's stars flying in, their landing bursts, and the chapter-unlock message with its
// fireworks.
#include <initializer_list>
#include <vector>

#include "content/SoundManager.h"
#include "content/ZwoptexUtils.h"
#include "content/a2u.h"
#include "screens/GameOver.h"
#include "stage/action.h"
#include "stage/label.h"
#include "stage/particle_system.h"
#include "stage/sprite.h"
#include "state/GameEvents.h"
#include "state/GameRandom.h"
#include "state/GameState.h"
#include "widgets/ScreenParts.h"
#include "widgets/ScreenShape.h"

namespace {

constexpr float kW = 800, kH = 480;
// Centres of the landing bursts, indexed by star. They are kept apart from the stars' own x, which
// comes out as 250, 400 and 550 in addStars.
constexpr float kStarLandingX[3] = {220, 390, 550};

}  // namespace

// Lays three empty stars, then flies the earned ones onto the same spots. Star i waits 0.35 i
// seconds and flies for 0.4, so the landings come at about 0.4, 0.75 and 1.1 seconds and overlap
// the next take-off. A count above 3 is cut to 3; with a count of 0 no landing callback runs at
// all.
void GameOver::addStars() {
    ZwoptexUtils* sheets = ZwoptexUtils::getInstance();
    for (int i = 0; i < 3; ++i) {
        if (stage::Sprite* empty = sheets->getGamePlayAniFrames("ohx.png")) {
            empty->setPosition(kW / 2 - 150 + 150 * i, kH / 2 + 30);
            addChild(empty, 1);
        }
    }
    // The callbacks receive just the node, so which of the three is called tells the landing code
    // the star's number. The order here must match the star order.
    void (GameOver::*landed[3])(stage::Node*) = {&GameOver::overCallBack1, &GameOver::overCallBack2,
                                                 &GameOver::overCallBack3};
    for (int i = 0; i < gameOverStarNum && i < 3; ++i) {
        stage::Sprite* star = sheets->getGamePlayAniFrames("olx.png");
        if (!star) continue;
        // Set once a star really exists, because it is a landing that clears the flag again.
        m_bLocked = true;
        star->setPosition(kW / 2 - 150 + 150 * i, kH / 2 + 30);
        star->setScale(3);
        star->setOpacity(0);  // out of sight until its turn
        addChild(star, 1, kStarTagBase + i);

        std::vector<stage::FiniteTimeAction*> flight;
        if (i > 0) flight.push_back(stage::DelayTime::create(0.35f * i));
        flight.push_back(stage::CallFuncN::create(this, &GameOver::soundCallBack));
        // The jump from 0 to 50 makes the star visible at take-off; from there it grows from 3 to
        // 4 while fading up to 100, then drops to normal size at full opacity.
        flight.push_back(stage::CallFuncN::create([](stage::Node* n) { n->setOpacity(50); }));
        flight.push_back(stage::Spawn::create(
            {stage::ScaleTo::create(0.3f, 4), stage::FadeTo::create(0.3f, 100)}));
        flight.push_back(stage::Spawn::create(
            {stage::ScaleTo::create(0.1f, 1), stage::FadeTo::create(0.1f, 255)}));
        flight.push_back(stage::CallFuncN::create(this, landed[i]));
        star->runAction(stage::Sequence::create(flight));
    }
}

void GameOver::soundCallBack(stage::Node*) {
    SoundManager::sharedSoundManager()->PlayEffect(sound_table[13], false);  // star.ogg
}

// Shared end of the three landing callbacks. The burst goes at z 2, above the stars at z 1, and
// the lock is cleared even if the particle file gives no burst.
void GameOver::starLanded(int star) {
    if (stage::ParticleSystem* burst = stage::ParticleSystem::create("xingxingpaiji.plist")) {
        burst->setScale(2);
        burst->setPosition(kStarLandingX[star], 225);
        addChild(burst, 2);
    }
    m_bLocked = false;
}

// The first star also carries the unlock check, so a result without stars announces nothing. Round
// 15 of chapter 1 or 2 opens the next chapter, and the flags gkxiao and gkzhong keep the message
// from coming up on later wins.
void GameOver::overCallBack1(stage::Node*) {
    starLanded(0);
    const bool firstOpenOfChapter2 = RoundId == 1 && roundxiao == 15 && !gkxiao;
    const bool firstOpenOfChapter3 = RoundId == 2 && roundxiao == 15 && !gkzhong;
    if (firstOpenOfChapter2 || firstOpenOfChapter3) showUnlockMessage();
}

void GameOver::overCallBack2(stage::Node*) {
    starLanded(1);
}

void GameOver::overCallBack3(stage::Node*) {
    starLanded(2);
}

void GameOver::showUnlockMessage() {
    ZwoptexUtils* sheets = ZwoptexUtils::getInstance();
    stage::Node* overlay = stage::Node::create();
    addDimming(overlay, {}, screenLeftIn());
    if (stage::Sprite* panel = sheets->getUiAniFrames("ggts.png")) {
        panel->setPosition(kW / 2, kH / 2 + 30);
        panel->setScale(0.1f);
        const bool primary = RoundId == 1;
        if (stage::Label* name =
                stage::Label::create(a2u(primary ? "小学" : "中学"), "微软雅黑", 24)) {
            name->setColor({146, 7, 134});
            name->setPosition(112, 96);
            panel->addChild(name);
        }
        if (stage::Label* message = stage::Label::create(
                a2u(primary ? "恭喜您，小学章节已解锁！" : "恭喜您，中学章节已解锁！"), "微软雅黑",
                24)) {
            message->setColor({27, 27, 27});
            message->setPosition(370, 90);
            panel->addChild(message);
        }
        panel->runAction(stage::Sequence::create(
            {stage::ScaleTo::create(0.5f, 1), stage::DelayTime::create(2.5f),
             stage::CallFuncN::create(this, &GameOver::OvertishiCallback)}));
        overlay->addChild(panel, 1);
    }
    addChild(overlay, 3, kUnlockOverlayTag);
    GameEvents::report("unlock %d", RoundId + 1);
}

// Removing the overlay takes the panel and any fireworks on it along. The flag is recorded here,
// when the message ends, and must be the one overCallBack1 tests for the same RoundId.
void GameOver::OvertishiCallback(stage::Node*) {
    if (stage::Node* overlay = getChildByTag(kUnlockOverlayTag)) {
        overlay->retain();  // its panel's action is the one calling
        overlay->autorelease();
        removeChild(overlay, true);
    }
    if (RoundId == 1) {
        gkxiao = true;
    } else {
        gkzhong = true;
    }
}

// Picks a spot with a margin of 30 points, cut to whole points: two fractions of 0.5 give (400,
// 240). Both numbers are drawn before the particle file is tried, so a failed load uses up the
// same two. Without the unlock overlay the firework is not attached to anything.
void GameOver::addFirework() {
    const float r = randomFraction();
    const float r2 = randomFraction();
    stage::ParticleSystem* firework = stage::ParticleSystem::create("yanhuanbaozha.plist");
    if (!firework) return;
    firework->setPosition(static_cast<float>(static_cast<int>(30 + r * 740)),
                          static_cast<float>(static_cast<int>(30 + r2 * 420)));
    // Under the panel, so the message stays legible.
    if (stage::Node* overlay = getChildByTag(kUnlockOverlayTag)) overlay->addChild(firework, 0);
}
