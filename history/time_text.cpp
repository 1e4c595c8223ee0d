/*
 * Turns millisecond UTC moments into local-time text and picks round tick marks for a time axis.
 * LocalTimeText shifts a moment by the UTC offset, splits it into whole days and milliseconds
 * within the day, and takes the calendar date from std::chrono's civil calendar. TimeTicks picks a
 * step, walks round local moments and labels each tick through LocalTimeText.
 */
#include "history/time_text.h"

#include <array>
#include <chrono>
#include <cstdio>

namespace {

constexpr int64_t kDayMs = 86400000;

// Rounds toward minus infinity, so moments before 1970 fall in the day before: FloorDiv(-1,
// 86400000) is -1, not 0, and inDay becomes 86399999, that is 23:59:59.999.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

std::string Two(int64_t n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", static_cast<int>(n));
  return text;
}

}  // namespace

std::string LocalTimeText(int64_t utcMs, int offsetMinutes, TimeFormat format) {
  using namespace std::chrono;
  const int64_t local = utcMs + int64_t{offsetMinutes} * 60000;
  const int64_t days = FloorDiv(local, kDayMs);
  const int64_t inDay = local - days * kDayMs;
  const year_month_day date{sys_days{std::chrono::days{days}}};
  const std::string hm = Two(inDay / 3600000) + ":" + Two(inDay / 60000 % 60);
  const std::string hms = hm + ":" + Two(inDay / 1000 % 60);
  char ms[8];
  std::snprintf(ms, sizeof ms, ".%03d", static_cast<int>(inDay % 1000));
  const std::string monthDay = Two(static_cast<unsigned>(date.month())) + "-" + Two(static_cast<unsigned>(date.day()));
  switch (format) {
    case TimeFormat::DateTimeMs: return std::to_string(static_cast<int>(date.year())) + "-" + monthDay + " " + hms + ms;
    case TimeFormat::Date: return std::to_string(static_cast<int>(date.year())) + "-" + monthDay;
    case TimeFormat::TimeMs: return hms + ms;
    case TimeFormat::Time: return hms;
    case TimeFormat::HourMinute: return hm;
    case TimeFormat::MonthDay: return monthDay;
  }
  // Reached only for a value outside the enumerators.
  return hms;
}

// Under a second in whole ms, under a minute as seconds to the ms, under an hour as minutes and
// tenths of seconds, else whole hours and minutes: 7380000 gives "2 h 3 min".
std::string DurationMsText(int64_t ms) {
  char text[48];
  if (ms < 1000)
    std::snprintf(text, sizeof text, "%d ms", static_cast<int>(ms));
  else if (ms < 60000)
    std::snprintf(text, sizeof text, "%.3f s", ms / 1000.0);
  else if (ms < 3600000)
    std::snprintf(text, sizeof text, "%d min %.1f s", static_cast<int>(ms / 60000), (ms % 60000) / 1000.0);
  else
    std::snprintf(text, sizeof text, "%d h %d min", static_cast<int>(ms / 3600000), static_cast<int>(ms / 60000 % 60));
  return text;
}

std::vector<TimeTick> TimeTicks(int64_t fromUtcMs, int64_t toUtcMs, int offsetMinutes, double minGapMs) {
  static constexpr std::array<int64_t, 28> kSteps{
      1,      2,      5,       10,      20,      50,       100,      200,      500,     1000,
      2000,   5000,   10000,   15000,   30000,   60000,    120000,   300000,   600000,  900000,
      1800000, 3600000, 7200000, 10800000, 21600000, 43200000, kDayMs, 7 * kDayMs};
  std::vector<TimeTick> ticks;
  if (toUtcMs <= fromUtcMs) return ticks;
  // If no step is as wide as minGapMs, the widest step, a week, is used.
  int64_t step = kSteps.back();
  for (int64_t s : kSteps)
    if (s >= minGapMs) {
      step = s;
      break;
    }
  // Labels show milliseconds below a one-second step, seconds below a one-minute step, else hours
  // and minutes.
  const TimeFormat format = step < 1000 ? TimeFormat::TimeMs : step < 60000 ? TimeFormat::Time : TimeFormat::HourMinute;
  // Round moments of local time: steps of an hour and more fall on the local hour.
  const int64_t offsetMs = int64_t{offsetMinutes} * 60000;
  // The first tick is the smallest multiple of step in local time at or after fromUtcMs. With step
  // 3600000, offset 60 and from 0: FloorDiv(7199999, 3600000) is 1, so local 3600000 (01:00),
  // which is UTC 0.
  for (int64_t local = FloorDiv(fromUtcMs + offsetMs + step - 1, step) * step; local - offsetMs <= toUtcMs;
       local += step) {
    const int64_t utc = local - offsetMs;
    // Only with steps of an hour or more can a tick land on local midnight; it is labelled with
    // the month and day instead.
    const bool day = step >= 3600000 && local % kDayMs == 0;
    ticks.push_back({utc, LocalTimeText(utc, offsetMinutes, day ? TimeFormat::MonthDay : format), day});
  }
  return ticks;
}
