// Drawing the targets of the slots: the candidates, the pick by r, the case of a picture
// too poor for the drawn count, and the first targets of a round's HUD.
#include <gtest/gtest.h>

#include <set>

#include "hud_round.h"
#include "round/GameUI.h"
#include "round/TargetDraw.h"
#include "save/common.h"
#include "state/GameRandom.h"
#include "state/GameState.h"

namespace {

using Slots = std::vector<int>[3];

// A draw that hands out the given fractions and counts its calls.
struct Draws {
    // Fractions in the order they are handed out.
    std::vector<float> values;
    // Also the index of the next fraction.
    int calls = 0;
    // The function refers back to this object, which must outlive it. A draw beyond the given
    // values makes at() throw, so an unexpected extra draw does not pass unnoticed.
    std::function<float()> fn() {
        return [this] { return values.at(static_cast<size_t>(calls++)); };
    }
};

}  // namespace

TEST(TargetDraw, CandidatesAreTheFreeCategoriesWithEnoughItemsInOrder) {
    const std::vector<int> items = {3, 1, 4, 0, 5};
    Slots slots = {{2, 1}, {-1, 0}, {4, 3}};
    // Each slot is {category, count}. For slot 1, categories 2 and 4 are held by the other slots,
    // 1 and 3 have fewer than two items, and 0 is left.
    EXPECT_EQ(targetCandidates(items, slots, 1, 2), (std::vector<int>{0}));
    // A slot's own category is no obstacle to itself.
    EXPECT_EQ(targetCandidates(items, slots, 0, 2), (std::vector<int>{0, 2}));
    EXPECT_EQ(targetCandidates(items, slots, 1, 1), (std::vector<int>{0, 1}));
    // A completed or emptied slot still holds its category.
    Slots done = {{0, 0}, {-1, 0}, {2, -1}};
    // Only the category of a slot matters here, not its count: 0 and 2 stay taken at counts 0 and
    // -1, and 3 has no items.
    EXPECT_EQ(targetCandidates(items, done, 1, 1), (std::vector<int>{1, 4}));
}

TEST(TargetDraw, OneCandidateIsAlwaysTakenAndOfTwoTheSecondOnlyWithROne) {
    Slots slots = {{-1, 0}, {-1, 0}, {-1, 0}};
    const std::vector<int> one = {0, 0, 2, 0};
    for (float r : {0.0f, 0.5f, 1.0f}) {
        Draws d{{r}};
        const TargetChoice t = pickTarget(one, slots, 0, 2, d.fn());
        EXPECT_EQ(t.category, 2) << r;
        EXPECT_EQ(t.count, 2) << r;
        // A single candidate leaves nothing to choose, yet one fraction is still used, which keeps
        // the sequence of draws the same.
        EXPECT_EQ(d.calls, 1);
    }
    const std::vector<int> two = {0, 3, 0, 4};
    // The candidates are 1 and 3. The fraction is scaled by their number less one and cut to an
    // integer, so anything below 1 gives index 0.
    for (float r : {0.0f, 0.5f, 0.99999f}) {
        Draws d{{r}};
        EXPECT_EQ(pickTarget(two, slots, 0, 3, d.fn()).category, 1) << r;
    }
    Draws d{{1.0f}};
    EXPECT_EQ(pickTarget(two, slots, 0, 3, d.fn()).category, 3);
}

TEST(TargetDraw, ThreeSlotsNeverShareACategory) {
    const std::vector<int> items = {2, 2, 2, 2};
    for (float r : {0.0f, 0.3f, 0.7f, 1.0f}) {
        Slots slots = {{-1, 0}, {-1, 0}, {-1, 0}};
        std::set<int> taken;
        for (int s = 0; s < 3; ++s) {
            Draws d{{r}};
            const TargetChoice t = pickTarget(items, slots, s, 2, d.fn());
            // Written back before the next pick, which is what excludes the category. With r = 1
            // the slots get 3, then 2, then 1.
            slots[s] = {t.category, t.count};
            taken.insert(t.category);
        }
        EXPECT_EQ(taken.size(), 3u) << "r " << r;
    }
}

TEST(TargetDraw, TooFewItemsAskForFewerOfTheFreeCategoryHoldingMost) {
    const std::vector<int> items = {2, 3, 3, 1};
    Slots slots = {{1, 2}, {-1, 0}, {-1, 0}};
    Draws d{{0.5f}};
    // No category holds five, so the list of candidates is empty and the count drops to what the
    // fullest free category has.
    const TargetChoice t = pickTarget(items, slots, 1, 5, d.fn());
    EXPECT_EQ(t.category, 2);  // 1 holds as many but is slot 0's
    EXPECT_EQ(t.count, 3);
    EXPECT_EQ(d.calls, 0);  // no list, no draw

    Slots free = {{-1, 0}, {-1, 0}, {-1, 0}};
    EXPECT_EQ(pickTarget(items, free, 0, 4, d.fn()).category, 1);  // the lower of a tie
}

TEST(TargetDraw, NoFreeCategoryWithAnItemEmptiesTheSlot) {
    Slots slots = {{1, 2}, {-1, 0}, {-1, 0}};
    Draws d{{0.5f}};
    // Category 1 is the only one with items and slot 0 holds it, so even a count of one cannot be
    // met.
    const TargetChoice held = pickTarget({0, 2, 0}, slots, 1, 1, d.fn());
    EXPECT_EQ(held.category, -1);
    EXPECT_EQ(held.count, -1);
    const TargetChoice none = pickTarget({}, slots, 2, 1, d.fn());
    EXPECT_EQ(none.category, -1);
    EXPECT_EQ(none.count, -1);
    EXPECT_EQ(d.calls, 0);
}

TEST(TargetDraw, FirstTargetsDrawCountThenCategoryForEachSlotInTurn) {
    GameHarness game;
    HudRound round(game);
    HudRound::Picture picture;
    // Nine items are enough for any count drawn here, so the fallback to fewer items never comes
    // into play.
    for (int k = 0; k < 10; ++k) picture.typeNum[k] = 9;
    xinshou = false;

    // The fractions the HUD will draw: count and pick for slot 0, then 1, then 2.
    seedGameRandom(77);
    float r[6];
    for (float& v : r) v = randomFraction();
    // The same seed again, so the HUD draws the six fractions just read. This holds as long as
    // building draws nothing else before the targets.
    seedGameRandom(77);
    round.build(3, 1, picture);  // 3 slots, 1..5 items each

    std::vector<int> free = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::vector<std::string> events;
    for (int s = 0; s < 3; ++s) {
        // A fraction of 0.5 gives 1 + 2.5 = 3.5, cut to 3 items.
        const int count = static_cast<int>(1.0f + r[2 * s] * 5.0f);
        // For slot 0 a fraction of 0.5 gives 0.5 * 9 = 4.5, so index 4.
        const int pick = static_cast<int>(r[2 * s + 1] * float(free.size() - 1));
        const int category = free[static_cast<size_t>(pick)];
        // Shifts the later categories down: once 4 is taken, index 4 means category 5 for the next
        // slot.
        free.erase(free.begin() + pick);
        EXPECT_EQ(common::m_vfind[s], (std::vector<int>{category, count})) << "slot " << s;
        EXPECT_EQ(m_iTiShiNum[s], 1);
        events.push_back("target " + std::to_string(s) + " " + std::to_string(category) + " " +
                         std::to_string(count));
    }
    EXPECT_EQ(XSFindNum, 3);
    EXPECT_EQ(round.eventsStarting("target "), events);
}

TEST(TargetDraw, APictureWithOneItemGivesOneTargetAndAnEmptySlot) {
    GameHarness game;
    HudRound round(game);
    HudRound::Picture picture;
    // One item in one category: slot 0 gets it with count 1 whatever count is drawn, and nothing
    // is left for slot 1.
    picture.typeNum[5] = 1;
    xinshou = false;
    round.build(2, 2, picture);  // 2 slots, 1..4 items each
    EXPECT_EQ(common::m_vfind[0], (std::vector<int>{5, 1}));
    EXPECT_EQ(common::m_vfind[1], (std::vector<int>{-1, -1}));
    EXPECT_EQ(round.eventsStarting("target "),
              (std::vector<std::string>{"target 0 5 1", "target 1 -1 -1"}));
    game.step(5);
    GameUI* hud = round.hud();
    EXPECT_NE(hud->getChildByTag(GameUI::kTargetCountTagBase + 0), nullptr);
    // An empty slot gets no count and no category label, and the round runs on regardless.
    EXPECT_EQ(hud->getChildByTag(GameUI::kTargetCountTagBase + 1), nullptr);
    EXPECT_EQ(GameHarness::labelTexts(hud), (std::vector<std::string>{"类别5"}));
    EXPECT_EQ(game_state, 1);
}
