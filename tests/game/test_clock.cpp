// The game's wall clock under a set time, the date and number texts, and the random
// draws that a seed fixes.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "state/GameRandom.h"
#include "state/System.h"

namespace {

// Runs each test in a named time zone and gives the system clock back afterwards.
class Clock : public testing::Test {
  protected:
    void SetUp() override { setZone("UTC0"); }
    // The set clock and TZ belong to the whole process, so both are put back here; otherwise a
    // frozen time or a shifted zone would carry over into the next test.
    void TearDown() override {
        System::useSystemClock();
        setZone("UTC0");
    }
    // Overwrites TZ, then calls tzset so the C library takes up the new zone before the next
    // local-time conversion.
    static void setZone(const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
    }
    static std::string date() {
        int y = 0, m = 0, d = 0;
        System::localDate(y, m, d);
        return std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(d);
    }
};

TEST_F(Clock, ASetClockStandsStillUntilMoved) {
    ASSERT_TRUE(System::setClock("2026-03-01T09:00:00"));
    EXPECT_TRUE(System::isClockSet());
    EXPECT_EQ(System::currentTimeMillis(), 1772355600000LL);
    EXPECT_EQ(System::currentTimeMillis(), 1772355600000LL);
    EXPECT_EQ(System::getYearMonthDay(), "2026/3/1");
    EXPECT_EQ(System::getHourMinuteSencondMS(), "9:0:0 0");

    // 1,500,999 µs is 1 s, 500 ms and 999 µs; the last part must not push the reading to 501 ms.
    System::advanceClockMicros(1500999);
    EXPECT_EQ(System::currentTimeMillis(), 1772355601500LL) << "microseconds are cut, not rounded";
    EXPECT_EQ(System::getHourMinuteSencondMS(), "9:0:1 500");

    // Sixty steps of 1/60 s, each rounded to the microsecond, make one second.
    ASSERT_TRUE(System::setClock("2026-03-01T09:00:00"));
    // Each step is the difference of two truncated running totals: 16666, 16667, 16667 and so on.
    // The sum telescopes to exactly 1,000,000 µs, where sixty steps of 16666 would stop at 999,960
    // and read 999 ms. The clock must also carry the microseconds from one step to the next.
    for (int step = 1; step <= 60; ++step)
        System::advanceClockMicros(step * 1000000LL / 60 - (step - 1) * 1000000LL / 60);
    EXPECT_EQ(System::currentTimeMillis(), 1772355601000LL);

    System::useSystemClock();
    EXPECT_FALSE(System::isClockSet());
    // The bound lies ten 365-day years before the set time, so the machine's own date need not be
    // exact.
    EXPECT_GT(System::currentTimeMillis(), 1772355601000LL - 86400000LL * 365 * 10);
}

TEST_F(Clock, TheSetTimeIsLocal) {
    setZone("CST-8");  // UTC+8, no summer time
    ASSERT_TRUE(System::setClock("2026-03-01T07:30:00"));
    EXPECT_EQ(System::currentTimeMillis(), 1772321400000LL);  // 2026-02-28 23:30 UTC
    EXPECT_EQ(date(), "2026-3-1");
    EXPECT_EQ(System::getYearMonthDay(System::currentTimeMillis()), "2026/3/1");
    // Only the zone changes here: the clock holds an instant, and the local date is worked out on
    // each read.
    setZone("UTC0");
    EXPECT_EQ(date(), "2026-2-28") << "the same instant, another zone";
}

TEST_F(Clock, TheDateTurnsOverWithTheClock) {
    struct Case {
        const char* start;
        int64_t advanceSeconds;
        const char* date;
    };
    // 2028 is a leap year; 2100 is not, being divisible by 100 but not by 400. The negative
    // advance steps back over midnight.
    for (const Case& c : std::vector<Case>{
             {"2026-12-31T23:59:59", 1, "2027-1-1"},
             {"2028-02-28T23:59:59", 1, "2028-2-29"},
             {"2100-02-28T23:59:59", 1, "2100-3-1"},
             {"2026-03-01T00:00:00", -1, "2026-2-28"},
             {"2026-06-15T12:00:00", 86400 * 3, "2026-6-18"},
         }) {
        ASSERT_TRUE(System::setClock(c.start)) << c.start;
        // The product is 64-bit: three days are 259,200,000,000 µs, too many for 32 bits.
        System::advanceClockMicros(c.advanceSeconds * 1000000);
        EXPECT_EQ(date(), c.date) << c.start;
    }
}

TEST_F(Clock, MalformedTimesAreRefusedAndLeaveTheClockAlone) {
    // A set clock stands still, so the comparison with `before` after each refusal can be exact.
    ASSERT_TRUE(System::setClock("2026-03-01T09:00:00"));
    const long long before = System::currentTimeMillis();
    // Out-of-range fields must be refused, not carried over as mktime would, turning February 29,
    // 2026 into March 1. "+026" has the right length but a sign where a digit belongs.
    for (const char* bad : {"", "2026-03-01", "2026-03-01 09:00:00", "2026-3-1T9:00:00",
                            "2026-13-01T00:00:00", "2026-00-10T00:00:00", "2026-02-29T00:00:00",
                            "2100-02-29T00:00:00", "2026-04-31T00:00:00", "2026-03-01T24:00:00",
                            "2026-03-01T09:60:00", "2026-03-01T09:00:61", "2026-03-01T09:00:00Z",
                            "+026-03-01T09:00:00", "2026-03-01T09:0a:00"}) {
        EXPECT_FALSE(System::setClock(bad)) << bad;
        EXPECT_EQ(System::currentTimeMillis(), before) << bad;
    }
    EXPECT_TRUE(System::setClock("2000-02-29T00:00:00")) << "a leap day";
}

TEST_F(Clock, AStampFromBeforeTheEpochDay) {
    EXPECT_EQ(System::getYearMonthDay(0), "1970/1/1");
    // One millisecond before the epoch must round down to the previous day; plain integer division
    // by 1000 would give second 0 and January 1.
    EXPECT_EQ(System::getYearMonthDay(-1), "1969/12/31");
    setZone("CST-8");
    EXPECT_EQ(System::getYearMonthDay(0), "1970/1/1");
}

TEST(NumberText, IsPlainDecimal) {
    EXPECT_EQ(System::intToString(0), "0");
    EXPECT_EQ(System::intToString(-42), "-42");
    // The magnitude of INT_MIN does not fit in an int, so negating it before conversion would
    // overflow.
    EXPECT_EQ(System::intToString(INT_MIN), "-2147483648");
    EXPECT_EQ(System::longlongToString(LLONG_MIN), "-9223372036854775808");
    EXPECT_EQ(System::longlongToString(1772355600000LL), "1772355600000");
}

TEST(GameRandom, ASeedFixesTheDraws) {
    // Reseeds on each call, so every list starts from the beginning of its seed's sequence.
    auto draws = [](long seed) {
        seedGameRandom(seed);
        std::vector<float> v;
        for (int i = 0; i < 100; ++i) v.push_back(randomFraction());
        return v;
    };
    const std::vector<float> a = draws(7);
    EXPECT_EQ(draws(7), a);
    EXPECT_NE(draws(8), a);
    for (float r : a) {
        EXPECT_GE(r, 0.0f);
        EXPECT_LE(r, 1.0f);
    }
}

// Runs outside the Clock fixture, so it has to restore the system clock itself at the end.
TEST(GameRandom, TheClockSeedFollowsASetClock) {
    auto firstDraw = [](const char* now) {
        // EXPECT rather than ASSERT, whose bare return would not compile in a lambda that returns
        // a value.
        EXPECT_TRUE(System::setClock(now));
        seedGameRandomFromClock();
        return randomFraction();
    };
    const float a = firstDraw("2026-03-01T09:00:00");
    EXPECT_EQ(firstDraw("2026-03-01T09:00:00"), a);
    EXPECT_NE(firstDraw("2026-03-01T09:00:01"), a);
    System::useSystemClock();
}

}  // namespace
