// The round result: what a lost, a passed, a gold and a challenge round show and offer, the stars
// flying in, the four ways on, and a result opened by a real end of a round.
#include <gtest/gtest.h>

#include "round/GamePlay.h"
#include "save/common.h"
#include "screens/GameJiNeng.h"
#include "screens/GameShop.h"
#include "state/GameState.h"
#include "test_result_fixture.h"

using result_test::ResultTest;
using result_test::showsFrame;

namespace {

// Returns the first direct child showing the frame, or nullptr. Callers use the null result as
// well, to check that a picture is absent.
stage::Node* childShowing(const stage::Node* parent, const char* frame) {
    for (stage::Node* child : parent->getChildren())
        if (showsFrame(child, frame)) return child;
    return nullptr;
}

}  // namespace

// There is no star to wait for, so the buttons are unlocked from the start. The gold is compared
// after 120 frames, which gives a wrongly started payout time to show.
TEST_F(ResultTest, LostRoundPaysNothingAndOffersNoNext) {
    GameOver* over = finish(1, 3, 0);
    EXPECT_EQ(played("sound unbited.ogg"), 1);
    EXPECT_EQ(played("sound music_monster_aoteman.mp3"), 0);
    EXPECT_EQ(menuButtons(over),
              (std::vector<std::string>{"ocxksd.png", "jinengd.png", "shopd.png", "fh.png"}));
    EXPECT_FALSE(over->isLocked());
    game.step(120);
    EXPECT_EQ(m_lgold, goldBefore);
    for (int tag : {GameOver::kGoldNumberTag, GameOver::kColonTag, GameOver::kRewardNumberTag})
        EXPECT_EQ(over->getChildByTag(tag), nullptr) << tag;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(over->getChildByTag(GameOver::kStarTagBase + i), nullptr);
    EXPECT_TRUE(reported("screen result lose 0"));
}

TEST_F(ResultTest, EachKindOfRoundHasItsTitleAndMenu) {
    struct Case {
        int chapter, round, stars, found;
        const char* title;
        stage::Vec2 titleAt;
        std::vector<std::string> menu;
        // Left as {} in the rows whose menu lacks that button; the position is then not looked at.
        stage::Vec2 againAt, nextAt;
    };
    // In order: a challenge round (chapter 0), a gold round, a passed round and a lost one. The
    // challenge round offers no next although it has a star, and the gold round offers no replay.
    // With both buttons they sit at 320 and 480; a single one sits at 400.
    const Case cases[] = {
        {0,
         1,
         1,
         5,
         "gameover.png",
         {400, 330},
         {"ocxksd.png", "jinengd.png", "shopd.png", "fh.png"},
         {400, 50},
         {}},
        {1,
         4,
         2,
         25,
         "gamesl.png",
         {400, 400},
         {"oxygd.png", "jinengd.png", "shopd.png", "fh.png"},
         {},
         {400, 50}},
        {2,
         6,
         3,
         3,
         "gamesl.png",
         {400, 400},
         {"ocxksd.png", "oxygd.png", "jinengd.png", "shopd.png", "fh.png"},
         {320, 50},
         {480, 50}},
        {2,
         6,
         0,
         1,
         "gamesb.png",
         {400, 400},
         {"ocxksd.png", "jinengd.png", "shopd.png", "fh.png"},
         {400, 50},  // alone on the menu: centred
         {}},
    };
    for (const Case& c : cases) {
        const std::string where = std::to_string(c.chapter) + "-" + std::to_string(c.round) + " " +
                                  std::to_string(c.stars) + " stars";
        GameOver* over = finish(c.chapter, c.round, c.stars, c.found);
        EXPECT_EQ(menuButtons(over), c.menu) << where;
        stage::Node* title = childShowing(over, c.title);
        ASSERT_NE(title, nullptr) << where;
        EXPECT_EQ(title->getPosition(), c.titleAt) << where;
        // A missing button skips the check without hiding a fault, because the menu comparison
        // above has already settled which buttons exist.
        if (stage::MenuItem* again = button(over, "ocxksd.png")) {
            EXPECT_EQ(again->getPosition(), c.againAt) << where;
            EXPECT_FLOAT_EQ(again->getScale(), 0.7f) << where;
        }
        if (stage::MenuItem* next = button(over, "oxygd.png")) {
            EXPECT_EQ(next->getPosition(), c.nextAt) << where;
        }
        // Stars for chapter rounds only, gold rounds included.
        EXPECT_EQ(childShowing(over, "ohx.png") != nullptr, c.chapter != 0) << where;
        // The outcome word follows from the stars alone: 0 is a loss, anything above it a win.
        EXPECT_TRUE(reported(std::string("screen result ") + (c.stars > 0 ? "win " : "lose ") +
                             std::to_string(c.stars)))
            << where;
    }
}

// Star i sets off 21 * i frames after the result opens and lands 24 frames later. The lock ends
// with the first landing at frame 24, not with the last at 66.
TEST_F(ResultTest, StarsFlyInOneAfterAnotherAndTheButtonsWaitForTheFirst) {
    GameOver* over = finish(1, 3, 3);
    EXPECT_TRUE(over->isLocked());
    for (int i = 0; i < 3; ++i) {
        stage::Node* star = over->getChildByTag(GameOver::kStarTagBase + i);
        ASSERT_NE(star, nullptr);
        EXPECT_EQ(star->getOpacity(), 0);
        EXPECT_EQ(star->getPosition(), stage::Vec2(250.0f + 150 * i, 270));
    }
    // Pressed while the first star flies: nothing.
    game.tapNode(button(over, "ocxksd.png"));
    EXPECT_EQ(result(), over);
    EXPECT_EQ(played("sound click.ogg"), 0);

    // 0.35 s are 21 frames. The first sound comes with the first frame, hence 1 and not 0.
    const int soundAt[3] = {1, 21, 42};     // 0.35 s apart
    const int landingAt[3] = {24, 45, 66};  // 0.4, 0.75 and 1.1 s
    int frame = 3;                          // the tap took two
    for (; frame < 70; ++frame) {
        game.step();
        const int stars = played("sound star.ogg");
        for (int i = 0; i < 3; ++i) {
            // Comparing two conditions for equality fails both when a sound comes too early and
            // when it comes too late. The landing and the lock are checked in the same way.
            ASSERT_EQ(stars > i, frame >= soundAt[i]) << "star " << i << ", frame " << frame;
            stage::Node* star = over->getChildByTag(GameOver::kStarTagBase + i);
            const bool landed = star->getScale() == 1 && star->getOpacity() == 255;
            ASSERT_EQ(landed, frame >= landingAt[i]) << "star " << i << ", frame " << frame;
        }
        ASSERT_EQ(over->isLocked(), frame < landingAt[0]) << frame;
    }
    // A burst where each one landed.
    int bursts = 0;
    for (stage::Node* child : over->getChildren())
        if (dynamic_cast<stage::ParticleSystem*>(child)) {
            EXPECT_EQ(child->getPositionY(), 225);
            ++bursts;
        }
    EXPECT_EQ(bursts, 3);
}

// Every button gets a fresh result, and the checks cover what any of them could have done: changed
// the scene, replaced or moved the result, opened the shop or the skills, or moved on to another
// round.
TEST_F(ResultTest, EveryButtonWaitsForTheFirstStar) {
    for (const char* frame : {"ocxksd.png", "oxygd.png", "jinengd.png", "shopd.png", "fh.png"}) {
        GameOver* over = finish(1, 3, 1);
        stage::Scene* scene = game.scene();
        game.tapNode(button(over, frame));
        // Gives a scene change asked for by the tap a frame to take place. Still well before frame
        // 24, so the lock must hold.
        game.step();
        ASSERT_TRUE(over->isLocked()) << frame;
        EXPECT_EQ(game.scene(), scene) << frame;
        EXPECT_EQ(result(), over) << frame;
        EXPECT_FLOAT_EQ(over->getPositionY(), 0) << frame;
        EXPECT_EQ(game.find<GameShop>({GameShop::kTag}), nullptr) << frame;
        EXPECT_EQ(game.find<GameJiNeng>({GameJiNeng::kTag}), nullptr) << frame;
        EXPECT_EQ(roundxiao, 3) << frame;
        EXPECT_EQ(played("sound click.ogg"), 0) << frame;
    }
}

TEST_F(ResultTest, TwoStarsLeaveTheThirdEmpty) {
    GameOver* over = finish(1, 3, 2);
    EXPECT_NE(over->getChildByTag(GameOver::kStarTagBase + 1), nullptr);
    EXPECT_EQ(over->getChildByTag(GameOver::kStarTagBase + 2), nullptr);
    // Well past frame 42, when a third star would have sounded.
    game.step(120);
    EXPECT_EQ(played("sound star.ogg"), 2);
}

TEST_F(ResultTest, AgainPlaysTheSameRoundInTheSameScene) {
    GameOver* over = finish(2, 7, 2);
    stage::Scene* scene = game.scene();
    // The buttons unlock at frame 24, so a tap after 30 frames is accepted. The other tests that
    // tap a button successfully wait in the same way.
    game.step(30);
    game.tapNode(button(over, "ocxksd.png"));
    EXPECT_EQ(played("sound click.ogg"), 1);
    EXPECT_EQ(game.scene(), scene);
    EXPECT_EQ(result(), nullptr);
    EXPECT_EQ(game_state, 1);
    EXPECT_EQ(RoundId, 2);
    EXPECT_EQ(roundxiao, 7);
    for (int tag : {0, 1, 2}) EXPECT_NE(game.node({tag}), nullptr) << tag;
}

TEST_F(ResultTest, CloseGoesToANewMenuScene) {
    GameOver* over = finish(1, 2, 1);
    game.step(30);
    game.tapNode(button(over, "fh.png"));
    // The new scene is checked a frame after the tap, whereas playing again keeps the scene and
    // can be checked at once.
    game.step();
    EXPECT_EQ(game.scene()->getName(), "menu");
}

// The result is not closed: it stays in the scene with its y moved from 0 to -480 while the other
// layer is open.
TEST_F(ResultTest, ShopAndSkillsOpenOverTheResultMovedAside) {
    struct Case {
        const char* button;
        int tag;
    };
    for (const Case c :
         {Case{"shopd.png", GameShop::kTag}, Case{"jinengd.png", GameJiNeng::kTag}}) {
        GameOver* over = finish(1, 2, 1);
        game.step(30);
        game.tapNode(button(over, c.button));
        EXPECT_FLOAT_EQ(over->getPositionY(), -480) << c.button;
        EXPECT_NE(game.node({c.tag}), nullptr) << c.button;
        EXPECT_EQ(played("sound click.ogg"), 1) << c.button;
    }
}

TEST_F(ResultTest, TheGoldNumberFollowsTheGoldAfterTheCountUp) {
    GameOver* over = finish(1, 2, 1);
    // Lets the count-up finish first. From then on the number must follow a change of m_lgold
    // within one frame.
    game.step(60);
    m_lgold -= 50;  // a purchase in the shop opened from here
    game.step();
    EXPECT_EQ(number(over, GameOver::kGoldNumberTag), std::to_string(m_lgold));
}

TEST_F(ResultTest, TheRoundUnderTheResultIsNotDrawnWhileItIsShown) {
    finish(1, 2, 1);
    for (int tag : {0, 1, 2}) EXPECT_FALSE(game.node({tag})->isVisible()) << tag;
    game.step(30);
    // Removes the result directly, without any button, so the three round layers must become
    // visible again through the removal itself.
    game.scene()->removeChildByTag(GameOver::kTag);
    for (int tag : {0, 1, 2}) EXPECT_TRUE(game.node({tag})->isVisible()) << tag;
}

// Through the HUD: the clock running out of a chapter round, and its last target completed.
TEST_F(ResultTest, TheHudOpensItWhenARoundEnds) {
    game.startRound(1, 2);
    // Two frames are left, so the clock runs out within the five steps and the HUD opens the
    // result on its own. RoundMax[0] stays at 1 because the round was lost.
    common::m_iGameTime = 2;
    game.step(5);
    ASSERT_NE(result(), nullptr);
    EXPECT_EQ(game_state, 3);
    EXPECT_TRUE(reported("screen result lose 0"));
    EXPECT_EQ(RoundMax[0], 1);

    game.startRound(1, 1);
    // One target short of the goal, with slot 0 at 0 items left: the next frame counts it as
    // completed and ends the round.
    m_iFindNum = roundFindNum - 1;
    common::m_vfind[0][1] = 0;
    const int gold = m_lgold;
    game.step();
    ASSERT_NE(result(), nullptr);
    EXPECT_TRUE(reported("screen result win 3"));
    EXPECT_TRUE(reported("reward 150"));
    // The full 150 is in m_lgold one frame later; it does not wait for the number on the screen to
    // count up.
    EXPECT_EQ(m_lgold, gold + 150);
    EXPECT_EQ(RoundMax[0], 2);
    game.step(30);
    game.tapNode(button(result(), "oxygd.png"));
    EXPECT_EQ(roundxiao, 2);
    EXPECT_EQ(game_state, 1);
    EXPECT_EQ(result(), nullptr);
}
