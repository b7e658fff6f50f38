// Magic lamps: the roll's four outcomes at their boundaries, a lamp collected in a
// round, the textbook's flight, stay and fade, and lamps coming back only in the
// challenge mode, never in the place of the lamp just collected.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "content/WuPin.h"
#include "game_harness.h"
#include "round/GalleryLayer.h"
#include "round/GameEffect.h"
#include "save/common.h"
#include "stage/sprite.h"
#include "stage/stage.h"
#include "state/GameState.h"
#include "test_picture_fixture.h"

namespace {

// The cases pair the last roll of one outcome with the first of the next: 0 to 35 is a textbook,
// up to 75 gold, up to 90 time gained, the rest time lost. A skill of 5 moves the textbook's end
// from 35 to 30, and the rolls from 31 go to gold.
TEST(LampOutcome, TheRollsBoundariesWithAndWithoutSkill8) {
    struct Case {
        int roll, skill8;
        LampOutcome outcome;
    };
    const Case cases[] = {
        {0, 0, LampOutcome::kTextbook},    {35, 0, LampOutcome::kTextbook},
        {36, 0, LampOutcome::kGold},       {75, 0, LampOutcome::kGold},
        {76, 0, LampOutcome::kTimeGained}, {90, 0, LampOutcome::kTimeGained},
        {91, 0, LampOutcome::kTimeLost},   {100, 0, LampOutcome::kTimeLost},
        {30, 5, LampOutcome::kTextbook},   {31, 5, LampOutcome::kGold},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lampOutcome(c.roll, c.skill8), c.outcome) << c.roll << " " << c.skill8;
    }
    EXPECT_STREQ(lampOutcomeName(LampOutcome::kTimeLost), "time-");
}

class PictureLamps : public ::testing::Test {
  protected:
    void SetUp() override {
        xinshou = false;
        jn_level[2] = 5;  // lamps in 70 % of the type-4 slots
    }
    // Builds rounds from seed `from` on until item 904 is a lamp; returns the seed.
    long buildWithLamp(int chapter, int roundNo, long from = 1) {
        // The seed is returned so that a caller can store it in its own loop variable and go on
        // with the one after it. At 70 % a lamp turns up within a few tries, so 60 misses in a row
        // mean that the deal itself has changed.
        for (long seed = from; seed < from + 60; ++seed) {
            round.build(chapter, roundNo, false, seed);
            if (round.item(904)->m_iKind == kLampKind) {
                PictureRound::setTargets({});
                // The deal reports events too; dropping them here leaves only what the tap causes.
                round.clearEvents();
                game.clearSounds();
                return seed;
            }
        }
        ADD_FAILURE() << "no lamp";
        return 0;
    }
    // Taps the lamp and lets its collect animation end; returns the outcome's name.
    std::string collectLamp() {
        round.tapItem(904);
        game.step(42);
        const auto lines = round.eventsStarting("lamp 904 ");
        // The prefix is 9 characters long, so the rest of the line is the outcome. Anything but
        // exactly one line gives "?", which equals no outcome, and a caller looking for a book
        // tries the next seed.
        return lines.size() == 1 ? lines[0].substr(9) : "?";
    }
    // Declared before round, which keeps a reference to it: it is built first and destroyed last.
    GameHarness game;
    PictureRound round{game};
};

TEST_F(PictureLamps, EachOutcomeDoesWhatItSays) {
    std::map<std::string, int> seen;
    for (long seed = 1; seed < 400 && seen.size() < 4; ++seed) {
        seed = buildWithLamp(2, 3, seed);
        GalleryLayer* picture = round.picture();
        ASSERT_NE(picture->getChildByTag(GalleryLayer::kGlowTagBase + 904), nullptr);
        // Fixed starting values make the results exact: a gain turns 2000 into 2600 and a loss
        // turns it into 1400. The comparison comes 42 steps later, so it holds only while nothing
        // in this round without a HUD counts the clock down.
        const int clock = common::m_iGameTime = 2000;
        gameTimeMax = 2000;
        const int gold = m_lgold;
        const int saves = round.saves();
        round.tapItem(904);
        // Right after the tap there is only the tap's own sound and the glow is already gone; the
        // outcome follows when the collect animation ends.
        EXPECT_EQ(game.sounds(), std::vector<std::string>{"sound dtrue.ogg"});
        EXPECT_EQ(picture->getChildByTag(GalleryLayer::kGlowTagBase + 904), nullptr);
        game.step(42);
        const auto lines = round.eventsStarting("lamp 904 ");
        ASSERT_EQ(lines.size(), 1u);
        const std::string outcome = lines[0].substr(9);
        // The first sight of an outcome adds its entry, which is what the loop's size check
        // counts; later sights skip the checks already made.
        if (seen[outcome]++ > 0) continue;
        SCOPED_TRACE(outcome);
        const auto sounds = game.sounds();
        if (outcome == "book") {
            EXPECT_EQ(isKeBen, 1);
            EXPECT_NE(picture->getChildByTag(GalleryLayer::kBookTagBase), nullptr);
            EXPECT_EQ(sounds.back(), "sound deng_book.ogg");
        } else if (outcome == "gold") {
            EXPECT_EQ(m_lgold, gold + 10);
            EXPECT_EQ(round.saves(), saves + 1);
            EXPECT_EQ(sounds.back(), "sound deng_jinbi.ogg");
        } else if (outcome == "time+") {
            EXPECT_EQ(common::m_iGameTime, clock + 600);
            EXPECT_EQ(gameTimeMax, 2600);
            EXPECT_EQ(sounds.back(), "sound deng_time1.ogg");
        } else {
            ASSERT_EQ(outcome, "time-");
            EXPECT_EQ(common::m_iGameTime, clock - 600);
            EXPECT_EQ(sounds.back(), "sound deng_time2.ogg");
        }
        // An earlier turn may have left a book up, so a 0 here also needs the build to have reset
        // isKeBen.
        EXPECT_EQ(isKeBen, outcome == "book" ? 1 : 0);
        // A chapter round refills the slot with an ordinary kind.
        EXPECT_EQ(round.item(904)->m_iKind, 3);
        EXPECT_EQ(picture->getChildByTag(GalleryLayer::kGlowTagBase + 904), nullptr);
    }
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(PictureLamps, ATextbookFliesToTheMiddleStaysAndFades) {
    for (int skill6 : {0, 5}) {
        jn_level[6] = skill6;
        std::string outcome;
        for (long seed = 1; seed < 400 && outcome != "book"; ++seed) {
            seed = buildWithLamp(2, 3, seed);
            // The book is a child of the picture, so a scrolled picture tells screen places from
            // picture places: the screen's left edge is now x 300 and its middle, 400, is x 700.
            round.picture()->setPositionX(-300);
            outcome = collectLamp();
        }
        ASSERT_EQ(outcome, "book");
        GalleryLayer* picture = round.picture();
        stage::Node* book = picture->getChildByTag(GalleryLayer::kBookTagBase);
        ASSERT_NE(book, nullptr);
        EXPECT_EQ(book->getZOrder(), 2);
        // The last step of collectLamp is the one that adds the book, still unmoved; one step more
        // there would break this check and shift the frame counts below.
        EXPECT_EQ(book->getPosition(), stage::Vec2(300, 480));  // the screen's top left
        EXPECT_FLOAT_EQ(book->getScale(), 0.3f);
        game.step(18);
        EXPECT_EQ(book->getPosition(), stage::Vec2(700, 240));  // the screen's middle
        EXPECT_FLOAT_EQ(book->getScale(), 1);
        // 0.3 + 0.1 + (10 - value(6)) + 1 seconds in all.
        const int life = 18 + 6 + 60 * (10 - skill6) + 60;
        // Level 0 gives 18 + 6 + 600 + 60 = 684 frames and level 5 gives 384. The flight's 18 are
        // spent, so 665 or 365 more stop one frame before the end, with the book nearly faded but
        // still there.
        game.step(life - 18 - 1);
        ASSERT_EQ(picture->getChildByTag(GalleryLayer::kBookTagBase), book);
        EXPECT_LT(book->getOpacity(), 10);
        game.step();
        EXPECT_EQ(picture->getChildByTag(GalleryLayer::kBookTagBase), nullptr);
        EXPECT_EQ(isKeBen, 0);
    }
}

TEST_F(PictureLamps, ANewRoundStartsWithoutTextbooks) {
    std::string outcome;
    for (long seed = 1; seed < 400 && outcome != "book"; ++seed) {
        seed = buildWithLamp(2, 3, seed);
        outcome = collectLamp();
    }
    ASSERT_EQ(isKeBen, 1);
    // The old book leaves with its picture before its fade can end, so isKeBen drops to 0 only if
    // the new round resets it.
    round.build(2, 4);  // the round ended with the book still up
    EXPECT_EQ(isKeBen, 0);
}

TEST_F(PictureLamps, LampsComeBackOnlyInTheChallengeModeAndNeverInTheirOwnPlace) {
    // With skill 2 at level 5 a refill becomes a lamp 70 % of the time, but a collected
    // lamp's own refill is always an ordinary kind. After a find there some seed brings a
    // lamp back in the challenge mode, none in a chapter round.
    const auto collectThenFind = [this] {
        collectLamp();
        EXPECT_EQ(round.item(904)->m_iKind, 3);
        PictureRound::setTargets({{2, 5}});
        round.tapItem(904);
        game.step(42);
    };
    int challengeLamps = 0;
    for (long seed = 1; seed < 12; ++seed) {
        seed = buildWithLamp(0, 1, seed);
        collectThenFind();
        if (round.item(904)->m_iKind == kLampKind) {
            ++challengeLamps;
            EXPECT_NE(round.picture()->getChildByTag(GalleryLayer::kGlowTagBase + 904), nullptr);
        }
    }
    EXPECT_GT(challengeLamps, 0);
    for (long seed = 1; seed < 20; ++seed) {
        seed = buildWithLamp(3, 2, seed);
        collectThenFind();
        EXPECT_EQ(round.item(904)->m_iKind, 3) << seed;
    }
}

}  // namespace
