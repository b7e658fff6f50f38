// The next calendar day and the day-change check that grants the daily gold.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game_harness.h"
#include "screens/GameMenuLayer.h"
#include "state/GameState.h"
#include "state/System.h"

namespace {

// Checks the calendar step and the daily gold that hangs on it, calling the menu layer's methods
// directly instead of playing through days. Each case writes the stored date and run day into the
// dl_ globals, sets the game clock, calls checkDayChange and reads the same globals back. The run
// day grows by one, up to 7, when the clock shows the day right after the stored one, and any
// other new date starts it again at 1. As the globals outlive a case, every case sets them all
// before the check.
struct Date {
    int y, m, d;
};

class DayChange : public ::testing::Test {
  protected:
    void SetUp() override {
        // The layer comes from the harness's running menu scene, which owns it. A failed ASSERT
        // here makes gtest skip the test body, so the tests use the pointer without checking it
        // again.
        layer = game.find<GameMenuLayer>({GameMenuLayer::kTag});
        ASSERT_NE(layer, nullptr);
    }
    GameHarness game;
    GameMenuLayer* layer = nullptr;
};

}  // namespace

TEST_F(DayChange, NextDayTable) {
    struct Case {
        Date from, to;
    };
    const Case cases[] = {
        {{2024, 2, 28}, {2024, 2, 29}},
        {{2024, 2, 29}, {2024, 3, 1}},
        {{2023, 2, 28}, {2023, 3, 1}},
        {{2100, 2, 28}, {2100, 3, 1}},
        {{2000, 2, 28}, {2000, 2, 29}},
        {{2000, 2, 29}, {2000, 3, 1}},
        {{2013, 12, 30}, {2013, 12, 31}},
        {{2013, 12, 31}, {2014, 1, 1}},
        {{2026, 4, 29}, {2026, 4, 30}},
        {{2026, 4, 30}, {2026, 5, 1}},
        {{2026, 11, 30}, {2026, 12, 1}},
        {{2026, 1, 31}, {2026, 2, 1}},
        {{2026, 7, 31}, {2026, 8, 1}},
        {{0, 0, 0}, {0, 0, 1}},
        // A day beyond the month's end stays as it is.
        {{2026, 4, 31}, {2026, 4, 31}},
        {{2023, 2, 29}, {2023, 2, 29}},
        {{2026, 12, 32}, {2026, 12, 32}},
    };
    for (const Case& c : cases) {
        // nextDay leaves its result in the layer, to be read through the three getters until the
        // next call replaces it. For 2013-12-31 they give 2014, 1 and 1.
        layer->nextDay(c.from.y, c.from.m, c.from.d);
        const std::string where = std::to_string(c.from.y) + "-" + std::to_string(c.from.m) + "-" +
                                  std::to_string(c.from.d);
        EXPECT_EQ(layer->nextYear(), c.to.y) << where;
        EXPECT_EQ(layer->nextMonth(), c.to.m) << where;
        EXPECT_EQ(layer->nextDayOfMonth(), c.to.d) << where;
    }
}

TEST_F(DayChange, StoredAndCurrentDates) {
    struct Case {
        const char* what;
        Date stored;
        int runDay;
        const char* now;
        int expectedRunDay;  // 0: no new day
        int expectedGold;    // -1: the day-7 draw, 200..499
    };
    // Gold follows the new run day: 50 for days 1 and 2, 100 for 3 and 4, 150 for 5 and 6, then
    // the draw. With 2026-03-01 stored, 03-02 would carry the run on, so a clock at 03-03 falls
    // back to day 1 and 50 gold.
    const Case cases[] = {
        {"fresh game", {0, 0, 0}, 1, "2026-03-01T09:00:00", 1, 50},
        {"leap day", {2024, 2, 28}, 1, "2024-02-29T00:00:01", 2, 50},
        {"after the leap day", {2024, 2, 29}, 2, "2024-03-01T08:00:00", 3, 100},
        {"common-year February", {2023, 2, 28}, 3, "2023-03-01T23:59:59", 4, 100},
        {"2100 is not leap", {2100, 2, 28}, 4, "2100-03-01T12:00:00", 5, 150},
        {"2000 is leap: 03-01 skips 02-29", {2000, 2, 28}, 4, "2000-03-01T12:00:00", 1, 50},
        {"year's end", {2013, 12, 31}, 5, "2014-01-01T00:30:00", 6, 150},
        {"thirty-day month", {2026, 4, 30}, 2, "2026-05-01T10:00:00", 3, 100},
        {"a missed day", {2026, 3, 1}, 5, "2026-03-03T10:00:00", 1, 50},
        {"the date goes back", {2026, 3, 5}, 3, "2026-03-04T10:00:00", 1, 50},
        {"a year later, same day", {2025, 3, 1}, 4, "2026-03-01T10:00:00", 1, 50},
        {"day six to seven", {2026, 3, 1}, 6, "2026-03-02T10:00:00", 7, -1},
        {"day seven stays seven", {2026, 3, 1}, 7, "2026-03-02T10:00:00", 7, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(System::setClock(c.now));
        dl_year = c.stored.y;
        dl_month = c.stored.m;
        dl_day = c.stored.d;
        dl_date = c.runDay;
        // 7 is no possible grant, so an entry that still holds it afterwards was not written.
        for (int& g : dl_gold) g = 7;
        m_lgold = 1000;
        fristdl = false;

        layer->checkDayChange();

        // The stored date must become the clock's date, not the day after the old one: after a
        // missed day it jumps from 03-01 to 03-03.
        int y = 0, m = 0, d = 0;
        System::localDate(y, m, d);
        EXPECT_EQ(dl_year, y);
        EXPECT_EQ(dl_month, m);
        EXPECT_EQ(dl_day, d);
        EXPECT_TRUE(fristdl);
        EXPECT_EQ(dl_date, c.expectedRunDay);
        // dl_gold counts from 0 and the run day from 1, so day 3 is entry 2.
        const int granted = dl_gold[dl_date - 1];
        if (c.expectedGold < 0) {
            EXPECT_GE(granted, 200);
            EXPECT_LE(granted, 499);
        } else {
            EXPECT_EQ(granted, c.expectedGold);
        }
        EXPECT_EQ(m_lgold, 1000 + granted);
        for (int i = 0; i < 7; ++i) {
            if (i != dl_date - 1) {
                EXPECT_EQ(dl_gold[i], 7) << "day " << i + 1 << " kept";
            }
        }
    }
}

TEST_F(DayChange, TheSameDayGrantsNothing) {
    ASSERT_TRUE(System::setClock("2026-06-10T08:00:00"));
    dl_year = 2026;
    dl_month = 6;
    dl_day = 10;
    dl_date = 4;
    m_lgold = 1234;
    fristdl = false;
    // The cast comes first so that the product is computed in 64 bits: 54,000,000,000 microseconds
    // would overflow a 32-bit int.
    System::advanceClockMicros(int64_t(15) * 3600 * 1000000);  // 23:00, still the same day
    layer->checkDayChange();
    EXPECT_EQ(dl_date, 4);
    EXPECT_EQ(m_lgold, 1234);
    EXPECT_FALSE(fristdl);
}

TEST_F(DayChange, DaySevenDrawsAcrossItsWholeRange) {
    // Both start outside 200..499, so the first draw replaces them.
    int lowest = 500, highest = 0;
    for (int i = 0; i < 200; ++i) {
        // The check moves the stored date to 03-02, so each pass must put 03-01 back or the next
        // call would see the same day and draw nothing.
        ASSERT_TRUE(System::setClock("2026-03-02T10:00:00"));
        dl_year = 2026;
        dl_month = 3;
        dl_day = 1;
        dl_date = 7;
        m_lgold = 0;
        layer->checkDayChange();
        ASSERT_EQ(dl_date, 7);
        ASSERT_EQ(m_lgold, dl_gold[6]);
        lowest = std::min(lowest, dl_gold[6]);
        highest = std::max(highest, dl_gold[6]);
    }
    EXPECT_GE(lowest, 200);
    EXPECT_LE(highest, 499);
    // If the 300 values are equally likely, one draw in five falls below 260, so 200 draws that
    // all miss that part are practically impossible.
    EXPECT_LT(lowest, 260);  // the draws spread over the range, not one value
    EXPECT_GT(highest, 440);
}
