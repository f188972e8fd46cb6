/*
 * Converts day counts to date text, rounded to whole seconds, and back, refusing malformed text
 * and impossible dates.
 */
#include "platform/database/DateText.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace platform::database {
namespace {

using namespace std::chrono;

constexpr sys_days kEpoch = year{1899} / December / 30;
constexpr int kSecondsPerDay = 86400;

}  // namespace

std::string dateToText(double days) {
    // floor keeps the time positive before the epoch: -0.25 is day -1 plus 0.75, 1899-12-29
    // 18:00:00.
    const double whole = std::floor(days);
    long seconds = std::lround((days - whole) * kSecondsPerDay);
    long dayCount = static_cast<long>(whole);
    // Rounding can fill the day: 1.999999 gives 86400 seconds, which becomes 1900-01-01 00:00:00
    // instead of hour 24.
    if (seconds == kSecondsPerDay) {
        seconds = 0;
        ++dayCount;
    }
    const year_month_day ymd{kEpoch + sys_days::duration{dayCount}};
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02ld:%02ld:%02ld", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), seconds / 3600,
                  seconds / 60 % 60, seconds % 60);
    return buf;
}

std::optional<double> dateFromText(std::string_view text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, used = 0;
    const std::string copy(text);
    const int fields = std::sscanf(copy.c_str(), "%4d-%2d-%2d%n %2d:%2d%n:%2d%n", &y, &mo, &d, &used, &h, &mi,
                                   &used, &s, &used);
    // 3 fields are a date, 5 add hours and minutes, 6 seconds; 4 is an hour without minutes. The
    // %n positions are not counted, and trailing text leaves used short of the size.
    if (fields < 3 || fields == 4 || static_cast<std::size_t>(used) != copy.size()) return std::nullopt;
    const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    if (!ymd.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;
    const double days = static_cast<double>((sys_days{ymd} - kEpoch).count());
    return days + (h * 3600 + mi * 60 + s) / static_cast<double>(kSecondsPerDay);
}

}  // namespace platform::database
