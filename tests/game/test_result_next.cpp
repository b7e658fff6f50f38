// The ways on from a passed round: the gold round's stamp, the cooling message and the skip over
// a cooling gold round, next across chapters and after the last round, and the chapter-unlock
// message shown once per chapter with its fireworks.
#include <gtest/gtest.h>

#include <string>

#include "game_harness.h"
#include "save/common.h"
#include "screens/GameMenu.h"
#include "stage/label.h"
#include "state/GameState.h"
#include "state/System.h"
#include "test_result_fixture.h"

using result_test::ResultTest;

namespace {

// The message comes as three pieces of text broken in the middle of a phrase, and the whole list
// is compared, so the breaks and the order count as much as the words.
const std::vector<std::string> kCoolingLines = {"金币关卡冷却中，点", "击下一关直接跳过金",
                                                "币关卡。"};

// True only when the texts gathered from the result are exactly these three; one more text in the
// list makes it false.
bool showsCoolingMessage(const GameOver* over) {
    return GameHarness::labelTexts(over) == kCoolingLines;
}

}  // namespace

// Round 4 of chapter 1 has the stamp at index (1 - 1) * 15 + 4 - 1 = 3. The comparison is exact to
// the millisecond, so the clock must not move between the callback and the making of the result.
TEST_F(ResultTest, AGoldRoundStampsItsCoolDownAndSavesIt) {
    int64_t shownAt = 0;
    GameOver* over = finish(1, 4, 2, 25, [&] { shownAt = System::currentTimeMillis(); });
    EXPECT_TRUE(game_tsgk);
    EXPECT_EQ(m_lTime[3], shownAt);
    // Wiped so that only the save can bring the stamp back.
    m_lTime[3] = 0;
    common::loadGameData(GameMenu::kSaveFile);
    EXPECT_EQ(m_lTime[3], shownAt);
    // The round ahead is 5, so the fresh stamp of round 4 itself must not raise the message.
    EXPECT_FALSE(showsCoolingMessage(over));
}

// A gold round cools for 1200 seconds: at 1199 it is still cooling and next goes from round 3 to
// 5, at 1200 it is open and next goes to 4. A stamp 30 seconds in the future counts as not
// cooling.
TEST_F(ResultTest, ACoolingGoldRoundAheadIsAnnouncedAndSkipped) {
    struct Case {
        int64_t secondsAgo;
        bool cooling;
        int next;
    };
    for (const Case c : {Case{1199, true, 5}, Case{1200, false, 4}, Case{-30, false, 4}}) {
        // The stamp is set in the callback, after the round has started, so its age is measured
        // right up to the making of the result.
        GameOver* over = finish(
            1, 3, 2, 0, [&] { m_lTime[3] = System::currentTimeMillis() - c.secondsAgo * 1000; });
        EXPECT_EQ(showsCoolingMessage(over), c.cooling) << c.secondsAgo;
        game.step(30);
        game.tapNode(button(over, "oxygd.png"));
        EXPECT_EQ(RoundId, 1);
        EXPECT_EQ(roundxiao, c.next) << c.secondsAgo;
        EXPECT_EQ(result(), nullptr);
    }
}

// The lost round has a stamp of this very moment ahead of it, so only the loss keeps the message
// away. In the second half the round is passed, and a stamp of 0 stands for a gold round never
// played.
TEST_F(ResultTest, NoCoolingMessageAfterALostRoundOrANeverPlayedGoldRound) {
    GameOver* lost = finish(1, 3, 0, 0, [] { m_lTime[3] = System::currentTimeMillis(); });
    EXPECT_FALSE(showsCoolingMessage(lost));
    GameOver* fresh = finish(1, 3, 1, 0, [] { m_lTime[3] = 0; });
    EXPECT_FALSE(showsCoolingMessage(fresh));
}

TEST_F(ResultTest, NextGoesOnAcrossChaptersAndEndsAfterTheLastRound) {
    struct Case {
        int chapter, round;
        int nextChapter, nextRound;  // 0: back to the main menu
    };
    for (const Case c :
         {Case{1, 14, 1, 15}, Case{1, 15, 2, 1}, Case{2, 15, 3, 1}, Case{3, 15, 0, 0}}) {
        const std::string where = std::to_string(c.chapter) + "-" + std::to_string(c.round);
        GameOver* over = finish(c.chapter, c.round, 3);
        EXPECT_FALSE(showsCoolingMessage(over)) << where;
        // As the unlock test below counts it, the message comes on frame 24 and is gone 180 frames
        // later, at 204.
        game.step(210);  // past a chapter-unlock message
        game.tapNode(button(over, "oxygd.png"));
        game.step();
        if (c.nextChapter == 0) {
            EXPECT_EQ(game.scene()->getName(), "menu") << where;
            game.step(2);
            continue;
        }
        EXPECT_EQ(RoundId, c.nextChapter) << where;
        EXPECT_EQ(roundxiao, c.nextRound) << where;
        // The fixture set the state to 3 for the ended round, so 1 shows that a new round has
        // begun.
        EXPECT_EQ(game_state, 1) << where;
    }
}

// No round is played here: the static functions work from RoundId and roundxiao alone, so setting
// those two is enough.
TEST_F(ResultTest, TheLastRoundOfTheLastChapterHasNoNextStamp) {
    RoundId = 3;
    roundxiao = 15;
    EXPECT_EQ(GameOver::nextRoundStamp(), -1);
    EXPECT_FALSE(GameOver::nextGoldRoundCooling(System::currentTimeMillis()));
    RoundId = 1;  // round 15 of chapter 1 is followed by round 1 of chapter 2
    // Stamps lie in one flat array of 15 a chapter, so round 1 of chapter 2 is at (2 - 1) * 15 + 0
    // = 15.
    EXPECT_EQ(GameOver::nextRoundStamp(), m_lTime[15]);
}

// The flag behind each message is set when the message goes, not when it comes, and is saved; a
// later result of the same round reads it and stays quiet.
TEST_F(ResultTest, TheUnlockMessageShowsOncePerChapterWithFireworks) {
    struct Case {
        int chapter;
        const char* name;
        const char* message;
        bool* shown;
    };
    const Case cases[] = {{1, "小学", "恭喜您，小学章节已解锁！", &gkxiao},
                          {2, "中学", "恭喜您，中学章节已解锁！", &gkzhong}};
    for (const Case& c : cases) {
        const std::string where = "chapter " + std::to_string(c.chapter);
        GameOver* over = finish(c.chapter, 15, 1);
        game.step(23);
        EXPECT_EQ(over->getChildByTag(GameOver::kUnlockOverlayTag), nullptr) << where;
        game.step();  // the first star lands
        stage::Node* overlay = over->getChildByTag(GameOver::kUnlockOverlayTag);
        // Fatal, because the lines below use the overlay without another check.
        ASSERT_NE(overlay, nullptr) << where;
        EXPECT_EQ(overlay->getZOrder(), 3);
        EXPECT_TRUE(reported("unlock " + std::to_string(c.chapter + 1))) << where;
        EXPECT_EQ(GameHarness::labelTexts(overlay), (std::vector<std::string>{c.name, c.message}))
            << where;
        EXPECT_EQ(particleSystems(overlay), 1) << where;
        game.step(10);
        EXPECT_EQ(particleSystems(overlay), 11) << where;  // one a frame
        // The overlay also holds its texts, so other children are passed over. Each firework must
        // lie within the bounds, the lower ones included and the upper ones not.
        for (stage::Node* child : overlay->getChildren()) {
            if (!dynamic_cast<stage::ParticleSystem*>(child)) continue;
            EXPECT_GE(child->getPositionX(), 30);
            EXPECT_LT(child->getPositionX(), 770);
            EXPECT_GE(child->getPositionY(), 30);
            EXPECT_LT(child->getPositionY(), 450);
        }
        EXPECT_FALSE(*c.shown);
        game.step(169);  // 0.5 s to grow, 2.5 s on show: 180 frames after it came
        EXPECT_NE(over->getChildByTag(GameOver::kUnlockOverlayTag), nullptr) << where;
        EXPECT_FALSE(*c.shown);
        game.step();
        EXPECT_EQ(over->getChildByTag(GameOver::kUnlockOverlayTag), nullptr) << where;
        EXPECT_TRUE(*c.shown) << where;
        game.step();
        *c.shown = false;
        // The flag was just cleared by hand, so only the save can set it again.
        common::loadGameData(GameMenu::kSaveFile);
        EXPECT_TRUE(*c.shown) << where << ": saved";

        // The flag is true again from the load, and 90 frames go well past frame 24, when the
        // message would have come.
        GameOver* again = finish(c.chapter, 15, 3);
        game.step(90);
        EXPECT_EQ(again->getChildByTag(GameOver::kUnlockOverlayTag), nullptr) << where;
    }
    GameOver* last = finish(3, 15, 3);
    game.step(90);
    EXPECT_EQ(last->getChildByTag(GameOver::kUnlockOverlayTag), nullptr);
    // The fixture raises RoundIDMax only while it is not above the chapter, so replays leave it
    // alone; from 1, the three first passes take it to 2, 3 and 4.
    EXPECT_EQ(RoundIDMax, 4);
}
