// The daily reward screen: the strip for the run's day and the claim animation.
#include <gtest/gtest.h>

#include <algorithm>

#include "game_harness.h"
#include "headless_stage.h"
#include "screens/GameMenu.h"
#include "screens/GameMenuLayer.h"
#include "screens/Gamedl.h"
#include "stage/atlas_label.h"
#include "stage/label.h"
#include "stage/menu.h"
#include "stage/stage.h"
#include "state/GameState.h"
#include "state/System.h"

namespace {

int64_t days(int n) {
    return int64_t(n) * 24 * 3600 * 1000000;
}

int count(const std::vector<std::string>& v, const std::string& what) {
    return int(std::count(v.begin(), v.end(), what));
}

}  // namespace

TEST(DailyReward, ClaimAnimationUncoversTicksAndAnnounces) {
    GameHarness::Options options;
    options.launch = false;
    GameHarness game(options);
    game.launch();
    auto* reward = game.find<Gamedl>({Gamedl::kTag});
    ASSERT_NE(reward, nullptr);
    stage::Node* cover = reward->getChildByTag(Gamedl::kTodayCoverTag);
    ASSERT_NE(cover, nullptr);
    ASSERT_NE(reward->todayIndicator(), nullptr);
    const auto meiri = [&] { return count(game.sounds(), "sound meiri.ogg"); };

    for (int frame = 1; frame <= 17; ++frame) {
        game.step();
        ASSERT_EQ(reward->frameCount(), frame);
        ASSERT_TRUE(cover->isVisible()) << "frame " << frame;
    }
    game.step();  // frame 18
    EXPECT_FALSE(cover->isVisible());
    game.step(3);  // frames 19..21: nothing sweeps yet
    EXPECT_FLOAT_EQ(reward->todayIndicator()->getPercentage(), 0);
    EXPECT_EQ(meiri(), 0);

    game.step();  // frame 22: the percentage becomes 2
    EXPECT_FLOAT_EQ(reward->percentage(), 2);
    EXPECT_FLOAT_EQ(reward->todayIndicator()->getPercentage(), 2);
    EXPECT_EQ(meiri(), 1);
    const auto texts = GameHarness::labelTexts(reward);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "连续登录1天，获得50金币！"), 1);

    game.step(49);  // frame 71: the check mark is complete
    EXPECT_FLOAT_EQ(reward->todayIndicator()->getPercentage(), 100);
    game.step(200);
    EXPECT_FLOAT_EQ(reward->percentage(), 100);
    EXPECT_EQ(meiri(), 1);  // announced once
}

// The claim's message rises from the middle of the strip over the tiles' gifts, check marks
// and day banners; it must read on its plate all the way: inside the plate and as opaque as
// it on every frame until both have faded, and nothing but the message drawn over the plate
// where the message is. Day 7's three-digit gold gives the longest line.
TEST(DailyReward, TheClaimMessageReadsOnItsPlateThroughItsRiseAndFade) {
    struct Case {
        int day, gold;
        const char* text;
    };
    for (const Case& c :
         {Case{1, 50, "连续登录1天，获得50金币！"}, Case{7, 499, "连续登录7天，获得499金币！"}}) {
        SCOPED_TRACE(c.text);
        GameHarness game;
        for (int day = 2; day <= c.day; ++day) {
            System::advanceClockMicros(days(1));
            game.relaunch();
        }
        ASSERT_EQ(dl_date, c.day);
        dl_gold[c.day - 1] = c.gold;
        auto* reward = game.find<Gamedl>({Gamedl::kTag});
        ASSERT_NE(reward, nullptr);
        game.step(22);
        auto* message = dynamic_cast<stage::Label*>(reward->getChildByTag(Gamedl::kMessageTag));
        stage::Node* plate = reward->getChildByTag(Gamedl::kMessagePlateTag);
        ASSERT_NE(message, nullptr);
        ASSERT_NE(plate, nullptr);
        EXPECT_EQ(message->getString(), c.text);
        auto drawnAfter = [](const stage::Node* a, const stage::Node* b) {
            return std::pair(a->getZOrder(), a->getOrderOfArrival()) >
                   std::pair(b->getZOrder(), b->getOrderOfArrival());
        };
        ASSERT_TRUE(drawnAfter(message, plate));

        int frames = 0;
        for (; message->getOpacity() > 0 && frames < 400; ++frames) {
            const stage::Rect text = message->getBoundingBox();
            const stage::Rect under = plate->getBoundingBox();
            ASSERT_TRUE(under.containsPoint(text.origin) &&
                        under.containsPoint({text.maxX(), text.maxY()}))
                << "frame " << frames << ": the message leaves its plate";
            ASSERT_EQ(plate->getOpacity(), message->getOpacity()) << "frame " << frames;
            for (stage::Node* other : reward->getChildren()) {
                if (other == message || other == plate || !other->isVisible()) continue;
                if (drawnAfter(other, plate) && other->getBoundingBox().intersects(text)) {
                    ADD_FAILURE() << "frame " << frames << ": a piece at (" << other->getPositionX()
                                  << ", " << other->getPositionY()
                                  << ") is drawn over the message's plate";
                }
            }
            game.step();
        }
        EXPECT_EQ(plate->getOpacity(), 0);
        EXPECT_GE(frames, 170);  // it rises for a second, stays one and fades in the third
        EXPECT_FLOAT_EQ(message->getPositionY(), 240 + 85);
    }
}

TEST(DailyReward, StripShowsEarlierDaysTickedAndLaterOnesCovered) {
    GameHarness game;
    for (int day = 2; day <= 3; ++day) {
        System::advanceClockMicros(days(1));
        game.relaunch();
    }
    ASSERT_EQ(dl_date, 3);
    EXPECT_EQ(m_lgold, 500 + 50 + 50 + 100);
    auto* reward = game.find<Gamedl>({Gamedl::kTag});
    ASSERT_NE(reward, nullptr);
    for (int i = 0; i < 7; ++i) {
        stage::Node* check = reward->getChildByTag(Gamedl::kCheckMarkTag + i);
        if (i == 2) {
            EXPECT_EQ(check, nullptr);  // today has the sweeping indicator instead
        } else {
            ASSERT_NE(check, nullptr) << i;
            EXPECT_EQ(check->isVisible(), i < 2) << i;
        }
    }
    game.step(22);
    const auto texts = GameHarness::labelTexts(reward);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "连续登录3天，获得100金币！"), 1);
}

TEST(DailyReward, CloseButtonPutsTheMenuBack) {
    GameHarness game;
    auto* reward = game.find<Gamedl>({Gamedl::kTag});
    ASSERT_NE(reward, nullptr);
    auto* close = dynamic_cast<stage::Menu*>(reward->getChildByTag(1));
    ASSERT_NE(close, nullptr);
    game.clearSounds();
    game.tapNode(close->getChildren().at(0));
    EXPECT_EQ(game.node({Gamedl::kTag}), nullptr);
    EXPECT_FLOAT_EQ(game.node({GameMenuLayer::kTag})->getPositionY(), 0);
    EXPECT_EQ(count(game.sounds(), "sound click.ogg"), 1);
    EXPECT_EQ(m_lgold, 550);  // closing changes nothing
}

// What the player sees: the reward screen's wooden background over the whole menu, and
// the menu's green hill again once the screen is closed.
TEST(DailyReward, IsDrawnOverTheMenuUntilClosed) {
    GameHarness game;
    game.step(240);
    auto woodAt = [](const test_support::Frame& f, float x, float y) {
        const auto p = f.at(x, y);
        return p.r > p.g && p.g > p.b;
    };
    auto grassAt = [](const test_support::Frame& f, float x, float y) {
        const auto p = f.at(x, y);
        return p.g > p.r && p.g > p.b;
    };
    const test_support::Frame reward = test_support::readFrame();
    for (float x : {20.0f, 400.0f, 780.0f}) {
        EXPECT_TRUE(woodAt(reward, x, 20)) << x;
        EXPECT_FALSE(grassAt(reward, x, 20)) << x;
    }
    auto* close = dynamic_cast<stage::Menu*>(game.node({Gamedl::kTag, 1}));
    ASSERT_NE(close, nullptr);
    game.tapNode(close->getChildren().at(0));
    game.step();
    const test_support::Frame menu = test_support::readFrame();
    for (float x : {20.0f, 400.0f, 780.0f}) EXPECT_TRUE(grassAt(menu, x, 20)) << x;
}

TEST(DailyReward, ANewDayFoundByALaterMenuLayerWaitsForTheNextMenuScene) {
    GameHarness game;
    game.relaunch();
    ASSERT_EQ(game.node({Gamedl::kTag}), nullptr);
    System::advanceClockMicros(days(1));  // midnight passes with the game open
    // A new main-menu layer (as the chapter select's close builds) grants the day...
    GameMenuLayer* again = GameMenuLayer::create();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(fristdl);
    EXPECT_EQ(dl_date, 2);
    EXPECT_EQ(m_lgold, 600);
    // ...and the reward screen shows with the next menu scene, which reloads the save
    // (so the day is granted once) and saves before showing it.
    stage::Stage::instance().replaceScene(GameMenu::scene());
    game.step();
    EXPECT_NE(game.find<Gamedl>({Gamedl::kTag}), nullptr);
    EXPECT_EQ(dl_date, 2);
    EXPECT_EQ(m_lgold, 600);
    EXPECT_FALSE(fristdl);
}

namespace {

void atlasTexts(const stage::Node* node, std::vector<std::string>& out) {
    if (auto* label = dynamic_cast<const stage::AtlasLabel*>(node))
        out.push_back(label->getString());
    for (const stage::Node* child : node->getChildren()) atlasTexts(child, out);
}

}  // namespace

TEST(DailyReward, DaySevenShowsItsDrawnAmountInsteadOfTheQuestionMark) {
    GameHarness game;
    std::vector<std::string> before;
    atlasTexts(game.node({Gamedl::kTag}), before);
    // Day 1: seven day numbers and the six table amounts; day 7's amount is a secret.
    EXPECT_EQ(std::count(before.begin(), before.end(), ":50"), 2);
    EXPECT_EQ(std::count(before.begin(), before.end(), ":150"), 2);
    EXPECT_EQ(before.size(), 7u + 6u);

    for (int day = 2; day <= 7; ++day) {
        System::advanceClockMicros(days(1));
        game.relaunch();
    }
    ASSERT_EQ(dl_date, 7);
    EXPECT_GE(dl_gold[6], 200);
    EXPECT_LE(dl_gold[6], 499);
    EXPECT_EQ(m_lgold, 500 + 50 + 50 + 100 + 100 + 150 + 150 + dl_gold[6]);
    std::vector<std::string> texts;
    atlasTexts(game.node({Gamedl::kTag}), texts);
    EXPECT_EQ(texts.size(), 7u + 7u);
    EXPECT_EQ(
        std::count(texts.begin(), texts.end(), std::string(":").append(std::to_string(dl_gold[6]))),
        1);
    auto* reward = game.find<Gamedl>({Gamedl::kTag});
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(reward->getChildByTag(Gamedl::kCheckMarkTag + i)->isVisible()) << i;
    }
    game.step(22);
    const auto labels = GameHarness::labelTexts(reward);
    EXPECT_EQ(std::count(labels.begin(), labels.end(),
                         "连续登录7天，获得" + std::to_string(dl_gold[6]) + "金币！"),
              1);
}
