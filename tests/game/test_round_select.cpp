// The round select: the 3 x 5 grid of cards with locks and stars, the gold rounds' cool-down,
// the cards as the places to tap, and the way back to the chapter select.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game_harness.h"
#include "screens/GameRound.h"
#include "screens/GameXuanGuan.h"
#include "stage/atlas_label.h"
#include "stage/radial_progress.h"
#include "stage/sprite.h"
#include "stage/sprite_frame.h"
#include "stage/stage.h"
#include "stage/texture.h"
#include "state/GameState.h"
#include "state/System.h"
#include "widgets/LockedNotice.h"

namespace {

constexpr float kH = 480;

bool showsFrame(const stage::Node* node, const char* frameName) {
    const auto* sprite = dynamic_cast<const stage::Sprite*>(node);
    stage::SpriteFrame* frame = stage::SpriteFrameCache::instance().getSpriteFrameByName(frameName);
    return sprite && frame && sprite->getTexture() == frame->getTexture() &&
           sprite->getTextureRect() == frame->getRect();
}

// The centre of round n's card as drawn: 100 x 118 from (132 j + 80, top 125 i + 85).
stage::Vec2 cardCentre(int n) {
    const int i = (n - 1) / 5, j = (n - 1) % 5;
    return {132.0f * j + 130, kH - (125.0f * i + 144)};
}

class RoundSelect : public ::testing::Test {
  protected:
    void SetUp() override { game.step(2); }

    // Opens chapter `chapter` as the chapter select does, from the state as it is now.
    GameRound* open(int chapter) {
        RoundId = chapter;
        stage::Scene* scene = stage::Scene::create();
        stage::Stage::instance().replaceScene(scene);
        game.step();
        scene->addChild(GameRound::create(), 0, GameRound::kTag);
        game.step();
        game.clearSounds();
        return game.find<GameRound>({GameRound::kTag});
    }
    int childrenShowing(const stage::Node* layer, const char* frame, stage::Vec2 at) const {
        int n = 0;
        for (const stage::Node* child : layer->getChildren())
            n += showsFrame(child, frame) && child->getPosition() == at;
        return n;
    }
    int filledMarks(const GameRound* screen, int n) const {
        const int i = (n - 1) / 5, j = (n - 1) % 5;
        int filled = 0;
        for (int k = 0; k < 3; ++k) {
            const stage::Vec2 at(132.0f * j + 70 + 40 * k, kH - (125.0f * i + 155));
            filled += childrenShowing(screen, "rhx.png", at);
            EXPECT_EQ(
                childrenShowing(screen, "rhx.png", at) + childrenShowing(screen, "rx.png", at), 1)
                << "round " << n << " mark " << k;
        }
        return filled;
    }
    bool padlocked(const GameRound* screen, int n) const {
        const int i = (n - 1) / 5, j = (n - 1) % 5;
        return childrenShowing(screen, "rsuo.png", {132.0f * j + 90, kH - (125.0f * i + 95)}) == 1;
    }
    std::string cardPicture(const GameRound* screen, int n) const {
        auto* card =
            dynamic_cast<stage::Sprite*>(screen->getChildByTag(GameRound::kCardTagBase + n));
        return card && card->getTexture() ? card->getTexture()->getName() : "";
    }
    bool started() {
        game.step();
        return game.scene()->getName() == "play";
    }

    GameHarness game;
};

}  // namespace

TEST_F(RoundSelect, FreshGameOpensOnlyRoundOne) {
    GameRound* rounds = open(1);
    ASSERT_NE(rounds, nullptr);
    for (int n = 1; n <= 15; ++n) {
        EXPECT_EQ(padlocked(rounds, n), n > 1) << n;
        EXPECT_EQ(filledMarks(rounds, n), 0) << n;
        EXPECT_EQ(cardPicture(rounds, n), n > 1 ? "02.png" : "01.png") << n;
    }
}

TEST_F(RoundSelect, LocksStarsAndGoldCardsComeFromTheSave) {
    RoundMax[1] = 6;
    const int stars[15] = {3, 1, 2, 0, 0, 3};  // round 6 is open but the lock hides its stars
    for (int n = 1; n <= 15; ++n) roundstar[15 + n - 1] = stars[n - 1];
    roundstar[15 + 9] = 3;  // a locked round shows none
    GameRound* rounds = open(2);
    for (int n = 1; n <= 15; ++n) {
        EXPECT_EQ(padlocked(rounds, n), n > 6) << n;
        EXPECT_EQ(filledMarks(rounds, n), n <= 6 ? stars[n - 1] : 0) << n;
        const char* card = n > 6 ? "02.png" : n == 5 ? "03.png" : "01.png";  // 5: gold round
        EXPECT_EQ(cardPicture(rounds, n), card) << n;
        EXPECT_EQ(rounds->progress(n) != nullptr, n == 5) << n;
    }
}

// Every round number, one digit or two, is drawn inside its card with room to both sides.
TEST_F(RoundSelect, RoundNumbersSitInsideTheirCardsWithAMargin) {
    RoundMax[0] = 16;
    GameRound* rounds = open(1);
    for (int n = 1; n <= 15; ++n) {
        const stage::Node* card = rounds->getChildByTag(GameRound::kCardTagBase + n);
        ASSERT_NE(card, nullptr);
        const stage::Rect box = card->getBoundingBox();
        float minX = 1e9f, maxX = -1e9f;
        int digits = 0;
        for (const stage::Node* child : rounds->getChildren()) {
            const auto* label = dynamic_cast<const stage::AtlasLabel*>(child);
            if (!label || !box.containsPoint(label->getPosition())) continue;
            const stage::Rect ink = label->getBoundingBox();
            minX = std::min(minX, ink.minX());
            maxX = std::max(maxX, ink.maxX());
            digits += static_cast<int>(label->getString().size());
        }
        EXPECT_EQ(digits, n < 10 ? 1 : 2) << n;
        EXPECT_GE(minX - box.minX(), 5) << n;
        EXPECT_GE(box.maxX() - maxX, 5) << n;
    }
}

TEST_F(RoundSelect, AllFifteenOpenOnceTheLastRoundIsWon) {
    RoundMax[2] = 16;
    GameRound* rounds = open(3);
    for (int n = 1; n <= 15; ++n) EXPECT_FALSE(padlocked(rounds, n)) << n;
}

TEST_F(RoundSelect, GoldRoundCoolsDownForTwentyMinutes) {
    RoundMax[0] = 15;
    struct Case {
        int64_t secondsAgo;  // since the result was shown; negative: a stamp in the future
        float percentage;    // what the round keeps
        float shown;         // what its ring shows
    };
    const Case cases[] = {
        {0, 100, 100},
        {600, 50, 50},
        {1188, 1, 1},
        {1199, 1, 1},
        {1200, 0, 0},
        {5000, 0, 0},
        // Stamped later than now, the clock having been ahead: cooled down at once.
        {-61, 0, 0},
        {-365LL * 24 * 3600, 0, 0},
    };
    for (const Case& c : cases) {
        m_lTime[3] = System::currentTimeMillis() - c.secondsAgo * 1000;
        GameRound* rounds = open(1);
        ASSERT_NE(rounds->progress(4), nullptr);
        EXPECT_FLOAT_EQ(rounds->percentage(4), c.percentage) << c.secondsAgo;
        EXPECT_FLOAT_EQ(rounds->progress(4)->getPercentage(), c.shown) << c.secondsAgo;
        game.tap(cardCentre(4).x, cardCentre(4).y);
        EXPECT_EQ(started(), c.percentage <= 0) << c.secondsAgo;
    }
}

TEST_F(RoundSelect, NeverPlayedGoldRoundIsReadyWithAnEmptyRing) {
    RoundMax[0] = 15;
    GameRound* rounds = open(1);
    EXPECT_FLOAT_EQ(rounds->progress(8)->getPercentage(), 0);
    game.tap(cardCentre(8).x, cardCentre(8).y);
    EXPECT_TRUE(started());
    EXPECT_EQ(roundxiao, 8);
}

TEST_F(RoundSelect, TheRingRunsDownWhileTheScreenIsShown) {
    RoundMax[0] = 15;
    m_lTime[13] = System::currentTimeMillis() - 1190 * 1000;
    GameRound* rounds = open(1);
    EXPECT_FLOAT_EQ(rounds->percentage(14), 1);
    game.step(10 * 60);
    EXPECT_FLOAT_EQ(rounds->percentage(14), 0);
    EXPECT_FLOAT_EQ(rounds->progress(14)->getPercentage(), 0);
}

TEST_F(RoundSelect, EachDrawnCardIsWhereItsRoundIsTapped) {
    RoundMax[0] = 16;
    GameRound* rounds = open(1);
    for (int n = 1; n <= 15; ++n) {
        const stage::Vec2 c = cardCentre(n);
        EXPECT_EQ(rounds->roundAt(c), n) << n;
        // Near each edge of the card, inside it.
        EXPECT_EQ(rounds->roundAt({c.x - 48, c.y}), n) << n;
        EXPECT_EQ(rounds->roundAt({c.x + 48, c.y}), n) << n;
        EXPECT_EQ(rounds->roundAt({c.x, c.y + 57}), n) << n;
        EXPECT_EQ(rounds->roundAt({c.x, c.y - 57}), n) << n;
        // Beside it: in the gaps between the cards and around the grid.
        EXPECT_EQ(rounds->roundAt({c.x - 51, c.y}), 0) << n;
        EXPECT_EQ(rounds->roundAt({c.x + 51, c.y}), 0) << n;
        EXPECT_EQ(rounds->roundAt({c.x, c.y + 60}), 0) << n;
        EXPECT_EQ(rounds->roundAt({c.x, c.y - 60}), 0) << n;
    }
    // The left part of a fifth-column card and the low part of a top-row card.
    EXPECT_EQ(rounds->roundAt({615, 330}), 5);
    EXPECT_EQ(rounds->roundAt({130, 282}), 1);
    // Above the fifth column's top card.
    EXPECT_EQ(rounds->roundAt({660, 400}), 0);
}

TEST_F(RoundSelect, ATapOnAnOpenRoundStartsItAndOthersDoNothing) {
    RoundMax[0] = 3;
    open(1);
    for (stage::Vec2 p : {stage::Vec2{660, 400}, {196, 336}}) {  // between and above the cards
        game.tap(p.x, p.y);
        EXPECT_FALSE(started()) << p.x << "," << p.y;
        EXPECT_TRUE(game.sounds().empty());
    }
    game.tap(cardCentre(3).x - 45, cardCentre(3).y);
    ASSERT_FALSE(game.sounds().empty());
    EXPECT_EQ(game.sounds()[0], "sound click.ogg");
    EXPECT_EQ(roundxiao, 3);
    EXPECT_TRUE(started());
    EXPECT_EQ(RoundId, 1);
}

// A closed card does not start its round; it says why with the click: what opens a locked
// round, how many minutes a cooling gold round still waits (rounded up).
TEST_F(RoundSelect, AClosedCardSaysWhyWithTheClick) {
    RoundMax[0] = 5;
    struct Case {
        int round;
        int64_t goldPlayedSecondsAgo;  // for round 4, the gold round; -1 never
        const char* notice;            // "" opens the round
    };
    const Case cases[] = {
        {6, -1, "通过第5关后开启"},
        {15, -1, "通过第14关后开启"},
        {4, 0, "金币关卡冷却中，20分钟后开启"},
        {4, 61, "金币关卡冷却中，19分钟后开启"},
        {4, 600, "金币关卡冷却中，10分钟后开启"},
        {4, 1199, "金币关卡冷却中，1分钟后开启"},
        {4, 1200, ""},
    };
    for (const Case& c : cases) {
        m_lTime[3] = c.goldPlayedSecondsAgo < 0
                         ? 0
                         : System::currentTimeMillis() - c.goldPlayedSecondsAgo * 1000;
        GameRound* rounds = open(1);
        game.tap(cardCentre(c.round).x, cardCentre(c.round).y);
        ASSERT_FALSE(game.sounds().empty()) << c.notice;
        EXPECT_EQ(game.sounds()[0], "sound click.ogg") << c.notice;
        const bool opens = *c.notice == 0;
        if (!opens) {
            EXPECT_EQ(LockedNotice::textOn(rounds), c.notice);
        }
        EXPECT_EQ(started(), opens) << c.notice;
    }
}

TEST_F(RoundSelect, CloseGoesBackToTheChapterSelect) {
    open(3);
    game.tap(30, 450);
    EXPECT_EQ(game.node({GameRound::kTag}), nullptr);
    ASSERT_NE(game.find<GameXuanGuan>({GameXuanGuan::kTag}), nullptr);
    EXPECT_EQ(RoundId, 1);  // centred on chapter 1 again
    EXPECT_EQ(game.sounds(), std::vector<std::string>{"sound click.ogg"});
}
