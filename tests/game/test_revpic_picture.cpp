// The picture's finer points: the draws of a replacement and their order (never the kind
// it replaces while its type has another), a finger lifted while the round was frozen,
// where the floating seconds and gold start, the tutorial bringing an item to the exact
// middle, a layout whose fields do not come in threes, and the lamp and coin kept apart
// from a long master table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/ItemData.h"
#include "content/WuPin.h"
#include "game_harness.h"
#include "round/GalleryLayer.h"
#include "round/GameEffect.h"
#include "round/GameUI.h"
#include "save/common.h"
#include "stage/ref.h"
#include "stage/sprite.h"
#include "stage/stage.h"
#include "state/GameRandom.h"
#include "state/GameState.h"
#include "test_picture_fixture.h"

namespace {

// The draws that `seed` gives, in order.
std::vector<float> drawsOf(long seed, int n) {
    seedGameRandom(seed);
    std::vector<float> out;
    for (int i = 0; i < n; ++i) out.push_back(randomFraction());
    return out;
}

int tiltOf(float a, float m) {
    const int tilt = static_cast<int>(30 * a);
    return static_cast<int>(2 * m + 1) == 2 ? -tilt : tilt;
}

class RevpicPicture : public ::testing::Test {
  protected:
    void SetUp() override { xinshou = false; }
    // Builds round (chapter, round) on the fixture with item 904 (slot type 4) a lamp or
    // not, as asked; the targets are cleared.
    void buildWith904(int chapter, int roundNo, bool lamp) {
        for (long seed = 1; seed < 200; ++seed) {
            round.build(chapter, roundNo, false, seed);
            if ((round.item(904)->m_iKind == kLampKind) == lamp) {
                PictureRound::setTargets({});
                round.clearEvents();
                return;
            }
        }
        FAIL() << "no such picture";
    }
    static GameEffect* newestEffect() {
        GameEffect* newest = nullptr;
        for (stage::Node* child : stage::Stage::instance().getRunningScene()->getChildren()) {
            if (auto* effect = dynamic_cast<GameEffect*>(child)) newest = effect;
        }
        return newest;
    }
    static stage::Node* iconOf(GameEffect* effect) {
        for (stage::Node* child : effect->getChildren()) {
            if (dynamic_cast<stage::Sprite*>(child)) return child;
        }
        return nullptr;
    }
    GameHarness game;
    PictureRound round{game};
};

TEST_F(RevpicPicture, AReplacementDrawsItsKindTheChallengesLampRollThenTheTilt) {
    // The fixture's slot types hold one kind each, so the kind's draw shows only in how
    // many draws the replacement takes; the lamp roll shows in the new kind.
    struct Case {
        const char* name;
        int chapter, round, id;
        bool lampAtStart;  // item 904 starts as a lamp and is collected, not found
        int category;      // the target that makes the tap a find
    };
    const Case cases[] = {
        {"chapter round, type 0", 2, 3, 900, false, 0},
        {"chapter round, type 4: no lamp roll", 2, 3, 904, false, 2},
        {"challenge, type 0: no lamp roll", 0, 1, 900, false, 0},
        {"challenge, type 4", 0, 1, 904, false, 2},
        {"challenge, a lamp: its reward's roll first", 0, 1, 904, true, 2},
    };
    jn_level[2] = 3;  // lamps for rolls below 23
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildWith904(c.chapter, c.round, c.lampAtStart);
        PictureRound::setTargets({{c.category, 5}});
        round.tapItem(c.id);
        ASSERT_EQ(dianPic, c.id - 900);
        // Every draw from here on is the replacement's (and the lamp reward's).
        const long seed = 77;
        const std::vector<float> d = drawsOf(seed, 8);
        seedGameRandom(seed);
        game.step(42);
        ASSERT_EQ(dianPic, -1);

        size_t next = 0;
        if (c.lampAtStart) {
            const LampOutcome outcome = lampOutcome(static_cast<int>(100 * d[next++]), 0);
            EXPECT_EQ(
                round.eventsStarting("lamp "),
                std::vector<std::string>{"lamp 904 " + std::string(lampOutcomeName(outcome))});
        }
        ++next;  // the kind, from a list of one
        int kind = c.id == 904 ? 3 : 0;
        if (c.id == 904 && c.chapter == 0) {
            // A collected lamp takes the roll but never comes back as a lamp.
            if (static_cast<int>(100 * d[next++]) < 23 && !c.lampAtStart) kind = kLampKind;
        }
        const int tilt = tiltOf(d[next], d[next + 1]);
        next += 2;
        const WuPinObject* item = round.item(c.id);
        EXPECT_EQ(item->m_iKind, kind);
        EXPECT_EQ(item->m_pSprite->getRotation(), static_cast<float>(tilt));
        EXPECT_EQ(randomFraction(), d[next]) << "draws taken: " << next;
        game.step(60);  // effects and textbooks go
    }
}

TEST_F(RevpicPicture, AReplacementIsNeverTheKindItReplacesWhileItsTypeHasAnother) {
    // Item 900 shows kind 0 (slot type 0); the type's list is set before the find. With
    // two kinds (n - 1 = 1) every first draw takes the list's first kind.
    struct Case {
        const char* name;
        std::vector<int> kinds;  // slot type 0's kinds
        int replacement;
        int drawsForTheKind;
    };
    const Case cases[] = {
        {"two kinds, the first draw hits the found one: drawn again", {0, 2}, 2, 2},
        {"two kinds, the first draw misses it: as before", {2, 0}, 2, 1},
        {"one kind: it comes back", {0}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        round.build(2, 3);
        PictureRound::setTargets({{0, 5}});
        ASSERT_EQ(round.item(900)->m_iKind, 0);
        common::m_vTypeToPic[0] = c.kinds;
        round.tapItem(900);
        ASSERT_EQ(dianPic, 0);
        const long seed = 31;
        const std::vector<float> d = drawsOf(seed, 6);
        seedGameRandom(seed);
        game.step(42);
        ASSERT_EQ(dianPic, -1);
        const size_t next = static_cast<size_t>(c.drawsForTheKind);
        const int tilt = tiltOf(d[next], d[next + 1]);
        EXPECT_EQ(round.item(900)->m_iKind, c.replacement);
        EXPECT_EQ(round.eventsStarting("replace "),
                  std::vector<std::string>{"replace 900 " + std::to_string(c.replacement) + " " +
                                           std::to_string(tilt)});
        EXPECT_EQ(randomFraction(), d[next + 2]) << "the draws after the tilt";
        round.clearEvents();
        game.step(60);
    }
}

TEST_F(RevpicPicture, AFingerLiftedWhileTheRoundWasFrozenLeavesThePictureStill) {
    round.build(2, 3);
    PictureRound::setTargets({});
    stage::Stage& stage = stage::Stage::instance();
    stage.queueTouchDown({600, 240});
    game.step();
    stage.queueTouchMove({570, 240});  // the picture follows the finger
    game.step(3);
    ASSERT_EQ(round.picture()->getPositionX(), -30);
    // The pause opens under the finger (the back key), the finger moves on and lifts, the
    // pause closes: nothing follows the finger any more, nor glides.
    game_state = 2;
    stage.queueTouchMove({530, 240});
    stage.queueTouchUp({520, 240});
    game.step();
    game_state = 1;
    game.step(10);
    EXPECT_EQ(round.picture()->getPositionX(), -30);
    EXPECT_TRUE(round.eventsStarting("scroll ").empty());  // no tap, no drag's end
}

TEST_F(RevpicPicture, SecondsAndGoldFloatUpFromTheItemsTopOnTheScreen) {
    struct Case {
        const char* name;
        int chapter, round, id;
        int category;  // -1: no target, a wrong tap
    };
    const Case cases[] = {
        {"find", 2, 3, 903, 3},
        {"wrong tap", 2, 3, 902, -1},
        {"gold round, wrong tap", 1, 4, 902, -1},
        {"gold coin", 1, 4, 904, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildWith904(c.chapter, c.round, false);
        if (c.id == 904) {
            for (long seed = 1; round.item(904)->m_iKind != kCoinKind && seed < 60; ++seed) {
                round.build(c.chapter, c.round, false, seed);
            }
            ASSERT_EQ(round.item(904)->m_iKind, kCoinKind);
        }
        PictureRound::setTargets(c.category < 0 ? std::vector<std::vector<int>>{}
                                                : std::vector<std::vector<int>>{{c.category, 5}});
        GalleryLayer* picture = round.picture();
        picture->setPositionX(-37);
        const WuPinObject& item = *round.item(c.id);
        round.tapItem(c.id);
        if (c.id == 904) game.step();  // a coin pays in the next step
        GameEffect* effect = newestEffect();
        ASSERT_NE(effect, nullptr);
        ASSERT_NE(iconOf(effect), nullptr);
        // The record's height, not the tilted sprite's box; an item that high up has its
        // effect lowered just enough for the rise to end under the target bar (416).
        const stage::Vec2 at = iconOf(effect)->getPosition();
        const float top = item.m_pos.y + item.m_fHeight / 2;
        EXPECT_EQ(at.x, item.m_pos.x - 37);
        const float riseEnd = at.y + iconOf(effect)->getContentSize().height + 30;
        if (top + iconOf(effect)->getContentSize().height + 30 <= 412) {
            EXPECT_EQ(at.y, top);
        } else {
            EXPECT_LT(at.y, top);
            EXPECT_LE(riseEnd, 416);
            EXPECT_GT(riseEnd, 400);
        }
        game.step(60);
    }
}

TEST_F(RevpicPicture, TheTutorialBringsAnItemInTheMiddleExactlyToTheScreensMiddle) {
    xinshou = true;
    xinId = 0;
    // Item 904 (kind 3, category 2) stands right of the screen's middle but not so far
    // that the picture would pass its end.
    for (long seed = 1; seed < 60; ++seed) {
        round.build(1, 1, true, seed);
        if (round.item(904)->m_iKind == 3) break;
    }
    ASSERT_EQ(round.item(904)->m_iKind, 3);
    PictureRound::setTargets({{2, 1}});
    const float x = round.item(904)->m_pos.x;
    ASSERT_GT(x, 400);
    game.tap(700, 420);
    ASSERT_EQ(WuPinTiShi, 904);
    EXPECT_EQ(round.picture()->getPositionX(), 400 - x);  // not truncated
    EXPECT_EQ(round.hud()->getChildByTag(GameUI::kTutorialPointerTag)->getPositionX(), 400);
    game.step(10);  // the tutorial holds the picture where it put it
    EXPECT_EQ(round.picture()->getPositionX(), 400 - x);
}

TEST_F(RevpicPicture, ALayoutWhoseFieldsDoNotComeInThreesPlacesItsWholeSlotsOnly) {
    // Panel 3's layout is one slot and then "4,10," with no y.
    round.build(2, 3);
    int inPanel3 = 0;
    for (const WuPinObject* item : common::m_vWuPin) inPanel3 += item->m_pos.x > 3 * 580;
    EXPECT_EQ(inPanel3, 1);
    for (const std::vector<int>& column : common::shuju) EXPECT_TRUE(column.empty());
}

TEST_F(RevpicPicture, OnlyTheChallengeCountsItsFinds) {
    struct Case {
        const char* name;
        int chapter, round, id;
        bool lamp;     // item 904 a lamp
        int category;  // the open target
        int counted;
    };
    const Case cases[] = {
        {"challenge, a find", 0, 1, 900, false, 0, 1},
        {"challenge, a wrong tap", 0, 1, 903, false, 0, 0},
        {"challenge, a lamp", 0, 1, 904, true, 0, 0},
        {"chapter round, a find", 2, 3, 900, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildWith904(c.chapter, c.round, c.lamp);
        PictureRound::setTargets({{c.category, 5}});
        m_iFindNum = 0;
        round.tapItem(c.id);
        game.step(42);
        EXPECT_EQ(m_iFindNum, c.counted);
    }
}

TEST(RevpicItemKinds, LampsAndCoinsHaveNoRecordEvenInALongMasterTable) {
    releaseItemKinds();
    for (std::vector<int>& kinds : common::m_vTypeToPic) kinds.clear();
    std::string table;
    for (int line = 0; line < 950; ++line) table += "0,108,\n";
    readMasterTable(table.data(), table.size());
    ASSERT_EQ(common::m_vAllWuPin.size(), 950u);
    ASSERT_NE(categoriesOfKind(799), nullptr);
    EXPECT_EQ(categoriesOfKind(kLampKind), nullptr);
    EXPECT_EQ(categoriesOfKind(kCoinKind), nullptr);
    EXPECT_NE(categoriesOfKind(901), nullptr);
    EXPECT_EQ(categoriesOfKind(950), nullptr);
    EXPECT_EQ(categoriesOfKind(-1), nullptr);
    releaseItemKinds();
    for (std::vector<int>& kinds : common::m_vTypeToPic) kinds.clear();
    stage::AutoreleasePool::drain();  // no stage runs here to drain it each frame
}

}  // namespace
