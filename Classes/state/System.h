#pragma once
// The game's wall clock. Everything reads the time through here, so that tests and the
// automation mode can set it: a set clock starts at a given local time and then moves
// only when told (the stage moves it 1/60 s per step).
#include <cstdint>
#include <ctime>
#include <string>

class System {
  public:
    static long long currentTimeMillis();
    static std::string getYearMonthDay(long long ms);
    static std::string getYearMonthDay();
    static std::string getHourMinuteSencondMS();
    static std::string longlongToString(long long v);
    static std::string intToString(int v);

    // The local calendar date now (the day-change check's one call).
    static void localDate(int& year, int& month, int& day);

    // Setting the clock: a local time "YYYY-MM-DDTHH:MM:SS" (false when malformed).
    static bool setClock(const std::string& localTime);
    static void setClockMicros(int64_t epochMicros);
    static void advanceClockMicros(int64_t micros);
    static void useSystemClock();
    static bool isClockSet();
};
