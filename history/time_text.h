#pragma once
#include <cstdint>
#include <string>
#include <vector>

// How a moment is written.
enum class TimeFormat {
  DateTimeMs,  // 2026-12-12 08:05:03.200
  Date,        // 2026-12-12
  TimeMs,      // 08:05:03.200
  Time,        // 08:05:03
  HourMinute,  // 08:05
  MonthDay,    // 12-12
};

// A moment (ms since 1970 UTC) as local time at the given offset from UTC.
std::string LocalTimeText(int64_t utcMs, int offsetMinutes, TimeFormat format);

// A length of time to the millisecond, for the held levels of a bit: "350 ms",
// "2.004 s", "1 min 5.2 s", "2 h 3 min".
std::string DurationMsText(int64_t ms);

// A labelled mark on a time axis, at a round moment of local time.
struct TimeTick {
  int64_t UtcMs;
  std::string Label;
  bool Day;  // local midnight: the label is the date
};

// The marks between two moments, as far apart as the first round step (1 ms … 1 day)
// that puts at least minGapMs between them.
std::vector<TimeTick> TimeTicks(int64_t fromUtcMs, int64_t toUtcMs, int offsetMinutes, double minGapMs);
