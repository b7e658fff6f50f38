/*
 * Tells the time from one of two sources, the system clock or a value held in microseconds since
 * the epoch, and turns it into text or date numbers. A reading starts in nowMicros, is floored to
 * milliseconds by currentTimeMillis and then to seconds, and passes through localTm to become
 * local calendar fields. The held value and its flag are shared by the whole program, so setting
 * the clock changes what every later reading returns. A clock has to be set before
 * advanceClockMicros has an effect.
 */
#include "state/System.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace {

// The set clock: microseconds since the epoch, or unset (the system's time of day).
bool g_clockSet = false;
// Read only while g_clockSet is true; useSystemClock leaves the old value here.
int64_t g_clockMicros = 0;

int64_t nowMicros() {
    if (g_clockSet) return g_clockMicros;
    // The system's time of day, to the microsecond.
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch).count();
}

// Floor division, so that instants before the epoch still split into second + fraction.
int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    // C++ division cuts towards zero, so a negative inexact quotient is one too high: -1500 / 1000
    // gives -1, and this makes it -2, leaving a fraction of +500.
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

std::tm localTm(int64_t seconds) {
    const time_t t = static_cast<time_t>(seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

}  // namespace

long long System::currentTimeMillis() {
    const int64_t us = nowMicros();
    // Flooring to the second first keeps the fraction positive before the epoch: -1 µs is second
    // -1 plus 999999 µs, so -1000 + 999 = -1 ms.
    return floorDiv(us, 1000000) * 1000 + (us - floorDiv(us, 1000000) * 1000000) / 1000;
}

std::string System::getYearMonthDay(long long ms) {
    const std::tm tm = localTm(floorDiv(ms, 1000));
    char text[48];
    // The fields are not padded with zeros: 5 March 2024 reads "2024/3/5", so these texts do not
    // sort by date.
    std::snprintf(text, sizeof text, "%d/%d/%d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return text;
}

std::string System::getYearMonthDay() {
    return getYearMonthDay(currentTimeMillis());
}

std::string System::getHourMinuteSencondMS() {
    // Read once, so that the seconds and the milliseconds printed belong to the same instant.
    const long long ms = currentTimeMillis();
    const std::tm tm = localTm(floorDiv(ms, 1000));
    char text[48];
    std::snprintf(text, sizeof text, "%d:%d:%d %d", tm.tm_hour, tm.tm_min, tm.tm_sec,
                  static_cast<int>(ms - floorDiv(ms, 1000) * 1000));
    return text;
}

std::string System::longlongToString(long long v) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld", v);
    return text;
}

std::string System::intToString(int v) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", v);
    return text;
}

void System::localDate(int& year, int& month, int& day) {
    const std::tm tm = localTm(floorDiv(currentTimeMillis(), 1000));
    year = tm.tm_year + 1900;
    month = tm.tm_mon + 1;
    day = tm.tm_mday;
}

bool System::setClock(const std::string& localTime) {
    int y, mo, d, h, mi, s;
    char tail;
    if (localTime.size() != 19 || localTime[4] != '-' || localTime[7] != '-' ||
        localTime[10] != 'T' || localTime[13] != ':' || localTime[16] != ':')
        return false;
    // sscanf's %d would also take blanks and signs, such as "+1" for a month, so every place
    // between the separators must be a digit first.
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18})
        if (localTime[i] < '0' || localTime[i] > '9') return false;
    if (std::sscanf(localTime.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s,
                    &tail) != 6)
        return false;
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59) return false;

    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    tm.tm_isdst = -1;  // let the zone's rules decide summer time
    // mktime reads the fields as local time and also rewrites them in normal form, which the date
    // comparison below relies on.
    const time_t t = std::mktime(&tm);
    // -1 is mktime's failure value but also the real instant one second before the epoch, which
    // falls in local 1969 or 1970 depending on the zone.
    if (t == static_cast<time_t>(-1) && !(y == 1969 || y == 1970)) return false;
    // mktime moves impossible dates (31 April) into the next month: refuse them.
    if (tm.tm_year != y - 1900 || tm.tm_mon != mo - 1 || tm.tm_mday != d) return false;
    setClockMicros(static_cast<int64_t>(t) * 1000000);
    return true;
}

void System::setClockMicros(int64_t epochMicros) {
    g_clockSet = true;
    g_clockMicros = epochMicros;
}

void System::advanceClockMicros(int64_t micros) {
    if (g_clockSet) g_clockMicros += micros;
}

void System::useSystemClock() {
    g_clockSet = false;
}

bool System::isClockSet() {
    return g_clockSet;
}
