// Local times and time-axis marks as the trend window and the CSV write them.
#include "history/time_text.h"

#include <gtest/gtest.h>

namespace {

// 2026-12-12 08:05:03.200 at UTC+8 is 00:05:03.200 UTC.
constexpr int64_t kMorning = 1797033903200;

TEST(TimeText, LocalTimeInEachFormat) {
  EXPECT_EQ(LocalTimeText(kMorning, 480, TimeFormat::DateTimeMs), "2026-12-12 08:05:03.200");
  EXPECT_EQ(LocalTimeText(kMorning, 480, TimeFormat::Date), "2026-12-12");
  EXPECT_EQ(LocalTimeText(kMorning, 480, TimeFormat::TimeMs), "08:05:03.200");
  EXPECT_EQ(LocalTimeText(kMorning, 480, TimeFormat::Time), "08:05:03");
  EXPECT_EQ(LocalTimeText(kMorning, 480, TimeFormat::HourMinute), "08:05");
  // West of Greenwich the same moment is still the day before.
  EXPECT_EQ(LocalTimeText(kMorning, -300, TimeFormat::DateTimeMs), "2026-12-11 19:05:03.200");
}

TEST(TimeText, Durations) {
  EXPECT_EQ(DurationMsText(350), "350 ms");
  EXPECT_EQ(DurationMsText(2004), "2.004 s");
  EXPECT_EQ(DurationMsText(65200), "1 min 5.2 s");
  EXPECT_EQ(DurationMsText(7380000), "2 h 3 min");
}

TEST(TimeText, MarksFallOnRoundLocalTimes) {
  // Two minutes from 08:05:03.2 with marks at least 20 s apart: every 30 s.
  const auto ticks = TimeTicks(kMorning, kMorning + 120000, 480, 20000);
  ASSERT_EQ(ticks.size(), 4u);
  EXPECT_EQ(ticks[0].Label, "08:05:30");
  EXPECT_EQ(ticks[0].UtcMs, kMorning + 26800);
  EXPECT_EQ(ticks[3].Label, "08:07:00");
  // Under a second apart, with milliseconds.
  const auto fine = TimeTicks(kMorning, kMorning + 1000, 480, 150);
  ASSERT_FALSE(fine.empty());
  EXPECT_EQ(fine[0].Label, "08:05:03.200");
  EXPECT_EQ(fine[1].Label, "08:05:03.400");
  // Hours apart, on the local hour, local midnight named by its date.
  const auto day = TimeTicks(kMorning, kMorning + 86400000, 480, 4 * 3600000.0);
  ASSERT_FALSE(day.empty());
  EXPECT_EQ(day[0].Label, "12:00");
  bool midnight = false;
  for (const TimeTick& tick : day)
    if (tick.Day) {
      midnight = true;
      EXPECT_EQ(tick.Label, "12-13");
      EXPECT_EQ(LocalTimeText(tick.UtcMs, 480, TimeFormat::Time), "00:00:00");
    }
  EXPECT_TRUE(midnight);
}

}  // namespace
