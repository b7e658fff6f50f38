/*
 * Lays out seven day tiles from dl_date, then plays the claim with drawn frames as its clock.
 * init() picks what a past, present or future day shows, and keeps today's check mark as a radial
 * indicator. draw() counts 21 frames, hiding today's cover on the 18th, then fills the indicator
 * by 2 percent a frame; the first of those frames also starts the sound, the sparks and the
 * message.
 */
#include "screens/Gamedl.h"

#include <cstdio>

#include "content/SoundManager.h"
#include "content/ZwoptexUtils.h"
#include "content/a2u.h"
#include "screens/GameMenuLayer.h"
#include "screens/PopOver.h"
#include "stage/action.h"
#include "stage/atlas_label.h"
#include "stage/label.h"
#include "stage/menu.h"
#include "stage/particle_system.h"
#include "stage/sprite.h"
#include "stage/stage.h"
#include "state/GameState.h"
#include "widgets/LabelAtlasNum.h"
#include "widgets/ScreenParts.h"
#include "widgets/ScreenShape.h"

Gamedl* Gamedl::create() {
    return stage::createObject<Gamedl>();
}

Gamedl::~Gamedl() = default;

bool Gamedl::init() {
    if (!stage::Layer::init()) return false;
    centreOnScreen(this);
    const float w = 800, h = 480;
    ZwoptexUtils* sheets = ZwoptexUtils::getInstance();

    addScreenBackground(this, "bj0.jpg");
    if (stage::Sprite* title = sheets->getMenu1AniFrames("dltitle.png")) {
        title->setPosition(w / 2, h);
        title->setAnchorPoint({0.5f, 1});
        addChild(title, 1);
    }
    addBackButton(this, h - 50, &Gamedl::CloseCallback, 1);

    for (int d = 1; d <= 7; ++d) {
        const int i = d - 1;
        const float x = 102.0f * i + 95;
        stage::Sprite* tile = sheets->getAnNiuAniFrames("dlban.png");
        // Without its tile a day is left out whole; if that day is today, m_pProgress stays null,
        // which draw() checks for.
        if (!tile) continue;
        tile->setPosition(x, 210);
        addChild(tile, 1);
        const stage::Size tileSize = tile->getContentSize();

        if (d != dl_date) {
            if (stage::Sprite* check = sheets->getMenu1AniFrames("duigou.png")) {
                check->setPosition(x, 210);
                // Days other than today get a fixed mark: with dl_date 3, days 1 and 2 show it and
                // days 4 to 7 keep it hidden.
                check->setVisible(d < dl_date);
                addChild(check, 2, kCheckMarkTag + i);
            }
        } else if (stage::Sprite* check = sheets->getMenu1AniFrames("duigou.png")) {
            m_pProgress = stage::RadialProgress::create(check);
            m_pProgress->setPercentage(0);
            m_pProgress->setReverseDirection(true);
            m_pProgress->setMidpoint({0.5f, 0.75f});
            m_pProgress->setPosition(x, 210);
            addChild(m_pProgress, 2);
        }

        // Children of the tile use its own coordinates and are drawn with it, so the cover added
        // to the page later lies over them too.
        if (stage::AtlasLabel* dayNumber = LabelAtlasNum::create(d, "num.png", 23, 23)) {
            dayNumber->setAnchorPoint({0.5f, 0.5f});
            dayNumber->setPosition(tileSize.width / 2 - 2, 182);
            tile->addChild(dayNumber, 1);
        }
        // kDailyGold ends at day 6, so day 7 takes its amount from dl_gold[6], and only once it is
        // reached; before that its tile shows wen.png in place of the gold, the plate and the
        // amount.
        if (d <= 6 || dl_date == 7) {
            char text[32];
            std::snprintf(text, sizeof text, ":%d", d <= 6 ? kDailyGold[i] : dl_gold[6]);
            if (stage::AtlasLabel* amount = stage::AtlasLabel::create(text, "numdl.png", 17, 20)) {
                amount->setAnchorPoint({0.5f, 0.5f});
                amount->setPosition(tileSize.width / 2, 40);
                tile->addChild(amount, 2);
            }
        }
        if (d == 7 && dl_date != 7) {
            if (stage::Sprite* question = sheets->getMenu1AniFrames("wen.png")) {
                question->setPosition(tileSize.width / 2, 70);
                tile->addChild(question, 1);
            }
        } else {
            if (stage::Sprite* gold = sheets->getUiAniFrames("goldd.png")) {
                gold->setPosition(tileSize.width / 2, tileSize.height / 2 - 15);
                tile->addChild(gold, 1);
            }
            if (stage::Sprite* plate = sheets->getMenu1AniFrames("dlzban.png")) {
                plate->setPosition(tileSize.width / 2, 40);
                tile->addChild(plate, 1);
            }
        }
        // With dl_date 3, tiles 3 to 7 are covered; only today's cover carries a tag, because
        // draw() has to find it again.
        if (d >= dl_date) {
            if (stage::Sprite* cover = sheets->getMenu1AniFrames("dlbanh.png")) {
                cover->setPosition(x, 210);
                if (d == dl_date) {
                    addChild(cover, 1, kTodayCoverTag);
                } else {
                    addChild(cover, 1);
                }
            }
        }
    }
    m_fPercentage = 0;
    m_iFrame = 0;
    return true;
}

void Gamedl::draw() {
    // The counter stops at 21, so the first 21 draws leave the indicator empty; it fills over
    // draws 22 to 71.
    if (m_iFrame <= 20) {
        ++m_iFrame;
        if (m_iFrame == 18) {
            if (stage::Node* cover = getChildByTag(kTodayCoverTag)) cover->setVisible(false);
        }
        return;
    }
    if (m_fPercentage >= 100) {
        m_fPercentage = 100;
        return;
    }
    m_fPercentage += 2;
    if (m_pProgress) m_pProgress->setPercentage(m_fPercentage);
    // Lets only the first fill frame through; the exact comparison works because the value starts
    // at 0 and grows by whole 2s.
    if (m_fPercentage != 2) return;

    SoundManager::sharedSoundManager()->PlayEffect(sound_table[16], false);
    if (stage::ParticleSystem* sparks = stage::ParticleSystem::create("lingqu.plist")) {
        sparks->setPosition(110.0f * dl_date - 32, 150);
        addChild(sparks, 2);
    }
    char text[128];
    // Guards the index into dl_gold: a dl_date outside 1..7 reads the amount of day 1.
    const int day = dl_date >= 1 && dl_date <= 7 ? dl_date : 1;
    std::snprintf(text, sizeof text, "连续登录%d天，获得%d金币！", dl_date, dl_gold[day - 1]);
    // The message rises from the middle of the strip across the tiles' gifts and day banners:
    // it rides on a plate of its own, both drawn over the tiles, their check marks and the
    // sparks, moving and fading together.
    auto rise = [] {
        // Each call builds a new sequence, so the plate and the message each run their own: one
        // second up from y 240 to 325, one second still, one second fading.
        return stage::Sequence::create({stage::MoveBy::create(1, {0, 85}),
                                        stage::DelayTime::create(1), stage::FadeOut::create(1)});
    };
    if (stage::Sprite* plate = ZwoptexUtils::getInstance()->getMenu1AniFrames("dltsban.png")) {
        plate->setPosition(400, 240);
        addChild(plate, kMessageZ, kMessagePlateTag);
        plate->runAction(rise());
    }
    if (stage::Label* message = stage::Label::create(a2u(text), "微软雅黑", 22)) {
        message->setColor({27, 27, 27});
        message->setAnchorPoint({0.5f, 0.5f});
        message->setPosition(400, 240);
        addChild(message, kMessageZ, kMessageTag);
        message->runAction(rise());
    }
}

void Gamedl::CloseCallback(stage::Ref*) {
    closeOverMainMenu(this);
}
