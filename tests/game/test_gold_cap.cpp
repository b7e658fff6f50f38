// Gold stops at its cap: the daily reward of a player who holds nearly the most gold
// there is fills it up to 999,999,999 and no further, and the save that follows loads
// without mending.
#include <gtest/gtest.h>

#include <filesystem>

#include "game_harness.h"
#include "save/common.h"
#include "state/GameState.h"
#include "state/System.h"

namespace {

struct GoldCase {
    int before;  // gold when the day ends
    int after;   // gold once the next day's reward (50 on day two) is added
};

void PrintTo(const GoldCase& c, std::ostream* os) {
    *os << c.before << " + 50 gives " << c.after;
}

class GoldCap : public testing::TestWithParam<GoldCase> {};

TEST_P(GoldCap, TheDailyRewardStopsAtTheCap) {
    const GoldCase& c = GetParam();
    GameHarness game;
    ASSERT_EQ(dl_date, 1);
    m_lgold = c.before;
    common::saveGameData("duv_data.bin");

    System::advanceClockMicros(int64_t(24) * 3600 * 1000000);
    game.relaunch();  // the second day in a row: 50 gold
    ASSERT_EQ(dl_date, 2);
    EXPECT_EQ(m_lgold, c.after);

    // What the reward saved reads back as it is, with nothing to mend.
    m_lgold = 0;
    common::loadGameData("duv_data.bin");
    EXPECT_EQ(m_lgold, c.after);
    EXPECT_FALSE(std::filesystem::exists(game.dataDir() + "duv_data.bin.bad"));
}

INSTANTIATE_TEST_SUITE_P(DailyReward, GoldCap,
                         testing::Values(GoldCase{999999900, 999999950},
                                         GoldCase{999999949, 999999999},
                                         GoldCase{999999950, 999999999},
                                         GoldCase{999999990, 999999999},
                                         GoldCase{999999999, 999999999}));

}  // namespace
