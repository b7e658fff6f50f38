// The picture a seed deals: the layout files, each slot's kind, lamps and coins, where
// each item stands and how it is tilted, the counts per category and the cool-downs, all
// drawn in the one order that makes a seed replay the same round.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/ItemData.h"
#include "content/WuPin.h"
#include "content/ZwoptexUtils.h"
#include "game_harness.h"
#include "round/GalleryLayer.h"
#include "round/GamePlay.h"
#include "save/common.h"
#include "screens/BrokenAsset.h"
#include "stage/files.h"
#include "stage/sprite.h"
#include "stage/stage.h"
#include "state/GameEvents.h"
#include "state/GameRandom.h"
#include "state/GameState.h"
#include "test_picture_fixture.h"

namespace {

struct Placed {
    int id, kind;
    float x, y;
    int tilt;
};

int value(int k) {
    return jn_level[k] * jn_xs[k];
}

std::vector<int> readLayoutFile(int file) {
    std::vector<uint8_t> bytes;
    char name[32];
    std::snprintf(name, sizeof name, "shuju_%d.txt", file);
    stage::Files::instance().readWhole(stage::Files::instance().fullPathForFilename(name), bytes);
    for (std::vector<int>& column : common::shuju) column.clear();
    readLayout(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::vector<int> flat;
    for (size_t i = 0; i < common::shuju[2].size(); ++i) {
        for (const std::vector<int>& column : common::shuju) flat.push_back(column[i]);
    }
    for (std::vector<int>& column : common::shuju) column.clear();
    return flat;
}

// The picture that `seed` must deal for the round set up now, drawn here from the data
// the round read: per panel the layout file r, then per slot the kind r, for slot type
// 4 the lamp or coin roll, the tilt and its sign.
std::vector<Placed> expectedPicture(long seed, std::vector<int>& files) {
    seedGameRandom(seed);
    std::vector<Placed> out;
    int id = 900;
    for (int panel = 0; panel < 4; ++panel) {
        const float r = randomFraction();
        const int file = game_tsgk                         ? std::min(int(2 * r + 8), 9)
                         : RoundId == 1 && roundxiao <= 10 ? std::min(int(5 * r + 11), 15)
                                                           : std::min(int(7 * r), 6);
        files.push_back(file);
        const std::vector<int> slots = readLayoutFile(file);
        for (size_t i = 0; i + 2 < slots.size(); i += 3) {
            const int type = slots[i];
            const std::vector<int>& kinds = common::m_vTypeToPic[type];
            int kind = kinds[size_t(randomFraction() * float(kinds.size() - 1))];
            if (type == 4) {
                const int a = int(100 * randomFraction());
                if (game_tsgk && a <= 59) kind = 900;
                if (!game_tsgk && a < 20 + value(2)) kind = 800;
            }
            char frame[16];
            std::snprintf(frame, sizeof frame, "%d.png", kind >= 800 ? kind : kind + 101);
            const stage::Size size =
                ZwoptexUtils::getInstance()->getWuPinAniFrames(frame)->getContentSize();
            int tilt = int(30 * randomFraction());
            if (int(2 * randomFraction() + 1) == 2) tilt = -tilt;
            out.push_back({id++, kind, float(slots[i + 1]) + size.width / 2 + 580.0f * panel,
                           float(slots[i + 2]) + 60 - size.height / 2, tilt});
        }
    }
    return out;
}

struct Case {
    const char* name;
    int chapter, round;
    long seed;
    int skill2, skill7;
};

class PictureBuild : public ::testing::TestWithParam<Case> {};

TEST_P(PictureBuild, TheSeedDealsExactlyTheDrawnPicture) {
    const Case c = GetParam();
    GameHarness game;
    PictureRound watch(game);  // only listens here
    jn_level[2] = c.skill2;
    jn_level[7] = c.skill7;
    seedGameRandom(c.seed);
    watch.clearEvents();
    GamePlay::startRound(c.chapter, c.round);
    game.step();

    std::vector<int> files;
    const std::vector<Placed> want = expectedPicture(c.seed, files);
    ASSERT_EQ(common::m_vWuPin.size(), want.size());
    GalleryLayer* picture = watch.picture();
    std::vector<int> typeNum(86, 0);
    int lamps = 0, coins = 0;
    for (size_t i = 0; i < want.size(); ++i) {
        const WuPinObject& item = *common::m_vWuPin[i];
        SCOPED_TRACE(want[i].id);
        EXPECT_EQ(item.m_iId, want[i].id);
        EXPECT_EQ(item.m_iKind, want[i].kind);
        EXPECT_FLOAT_EQ(item.m_pos.x, want[i].x);
        EXPECT_FLOAT_EQ(item.m_pos.y, want[i].y);
        ASSERT_NE(item.m_pSprite, nullptr);
        EXPECT_EQ(item.m_pSprite->getRotation(), float(want[i].tilt));
        EXPECT_EQ(item.m_pSprite->getPosition(), item.m_pos);
        EXPECT_EQ(item.m_pSprite->getParent(), picture);
        EXPECT_EQ(item.m_pSprite->getZOrder(), 1);
        EXPECT_EQ(item.m_fWidth, item.m_pSprite->getContentSize().width);
        // A lamp glows from the start, under the items.
        stage::Node* glow = picture->getChildByTag(700 + item.m_iId);
        EXPECT_EQ(glow != nullptr, item.m_iKind == 800);
        if (glow) {
            EXPECT_EQ(glow->getZOrder(), 0);
        }
        lamps += item.m_iKind == 800;
        coins += item.m_iKind == 900;
        if (item.m_iKind < 800) {
            for (int cat : common::m_vAllWuPin[item.m_iKind]->m_vCategories) typeNum[cat] += 1;
        }
    }
    EXPECT_EQ(common::m_vTypeNum, typeNum);
    if (game_tsgk) {
        EXPECT_EQ(lamps, 0);
        EXPECT_GT(coins, 0);
    } else {
        EXPECT_EQ(coins, 0);
    }
    for (int p = 0; p < 4; ++p) EXPECT_EQ(prop_time[p], game_tsgk ? 900 - 60 * c.skill7 : 1) << p;

    // The automation log tells the same picture.
    std::vector<std::string> layouts, items;
    for (int p = 0; p < 4; ++p)
        layouts.push_back("layout " + std::to_string(p) + " " + std::to_string(files[p]));
    for (const Placed& p : want) {
        char line[96];
        std::snprintf(line, sizeof line, "item %d %d %.1f %.1f %d", p.id, p.kind, p.x, p.y, p.tilt);
        items.push_back(line);
    }
    EXPECT_EQ(watch.eventsStarting("layout "), layouts);
    EXPECT_EQ(watch.eventsStarting("item "), items);
}

INSTANTIATE_TEST_SUITE_P(Rounds, PictureBuild,
                         ::testing::Values(Case{"chapter1_round2", 1, 2, 5, 0, 0},
                                           Case{"chapter1_round12", 1, 12, 9, 0, 0},
                                           Case{"chapter3_round7_skill2", 3, 7, 5, 5, 0},
                                           Case{"challenge", 0, 1, 123, 0, 0},
                                           Case{"gold_round_skill7", 2, 9, 42, 0, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PictureBuildRepeat, TheSameSeedDealsTheSameRoundAndAnotherSeedAnother) {
    GameHarness game;
    PictureRound watch(game);
    auto deal = [&](long seed) {
        watch.clearEvents();
        seedGameRandom(seed);
        GamePlay::startRound(3, 7);
        game.step();
        std::vector<std::string> lines = watch.eventsStarting("item ");
        for (const std::string& t : watch.eventsStarting("target ")) lines.push_back(t);
        return lines;
    };
    const std::vector<std::string> first = deal(5);
    EXPECT_GT(first.size(), 100u);
    EXPECT_EQ(deal(5), first);
    EXPECT_NE(deal(6), first);
}

TEST(PictureBuildRepeat, TheItemsBelongToThePictureOnTheStageAndLeaveWithIt) {
    GameHarness game;
    game.startRound(2, 3);
    // A round started straight from a round: the old picture leaves after the new one
    // dealt its items, and must leave them alone.
    game.startRound(2, 4);
    stage::Node* picture = game.node({GalleryLayer::kTag});
    ASSERT_FALSE(common::m_vWuPin.empty());
    for (const WuPinObject* item : common::m_vWuPin) {
        ASSERT_EQ(item->m_pSprite->getParent(), picture);
    }
    EXPECT_EQ(common::m_vTypeNum.size(), 86u);
    stage::Stage::instance().replaceScene(stage::Scene::create());
    game.step();
    EXPECT_TRUE(common::m_vWuPin.empty());
    EXPECT_TRUE(common::m_vTypeNum.empty());
}

TEST(PictureBuildFixture, ASlotTypeWithoutKindsLeavesItsSlotEmptyAndDrawsNothing) {
    GameHarness game;
    PictureRound round(game);
    round.build(2, 3, false, 7);
    // Six slots in panel 0, whose last type has no kinds, and one in panel 3.
    ASSERT_EQ(common::m_vWuPin.size(), 6u);
    EXPECT_EQ(common::m_vWuPin[4]->m_iId, 904);
    EXPECT_EQ(common::m_vWuPin[5]->m_iId, 905);
    EXPECT_GT(common::m_vWuPin[5]->m_pos.x, 3 * 580.0f);
    EXPECT_EQ(round.eventsStarting("item ").size(), 6u);
    // One layout draw per panel, four for the slot of type 4 and three for each other
    // slot with kinds, none for the empty one: the picture took 4 + 4 + 5 * 3 draws.
    std::vector<float> draws;
    seedGameRandom(7);
    for (int i = 0; i < 24; ++i) draws.push_back(randomFraction());
    round.build(2, 3, false, 7);
    EXPECT_EQ(randomFraction(), draws[23]);
    // A category listed twice counts twice; kind 2 counts for both of its categories.
    EXPECT_EQ(common::m_vTypeNum[3], 2);
    EXPECT_EQ(common::m_vTypeNum[0], 2);
    EXPECT_EQ(common::m_vTypeNum[1], 2);
}

}  // namespace

// A random fraction of exactly 1 (this seed draws one for the first panel) picks the last
// layout file of the range, not one past it: every panel is filled.
TEST(PictureLayouts, AFractionOfOneDrawsTheRangesLastFile) {
    GameHarness::Options options;
    options.seed = 1488844980;
    GameHarness game(options);
    std::vector<std::string> layouts;
    const int listener = GameEvents::addListener([&](const std::string& line) {
        if (line.rfind("layout ", 0) == 0) layouts.push_back(line);
    });
    GamePlay::startRound(3, 7);
    game.step();
    GameEvents::removeListener(listener);

    ASSERT_EQ(layouts.size(), 4u);
    EXPECT_EQ(layouts[0], "layout 0 6");
    for (const std::string& line : layouts) {
        const int file = std::atoi(line.c_str() + line.rfind(' '));
        EXPECT_TRUE(file >= 0 && file <= 6) << line;
    }
    int perPanel[4] = {};
    for (const WuPinObject* item : common::m_vWuPin) {
        const int panel = static_cast<int>(item->m_pos.x / 580);
        if (panel >= 0 && panel < 4) ++perPanel[panel];
    }
    for (int panel = 0; panel < 4; ++panel) EXPECT_GT(perPanel[panel], 20) << panel;
    EXPECT_FALSE(BrokenAsset::found()) << BrokenAsset::file();
}
