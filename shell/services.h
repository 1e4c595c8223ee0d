#pragma once
#include <cstdint>
#include <string>

// Local date and time of day.
struct DateTime {
  int Year = 0, Month = 0, Day = 0;
  int Hour = 0, Minute = 0, Second = 0;
};

// A moment on the wall clock: milliseconds since 1970-01-01 00:00 UTC, and the local
// time's offset from UTC at that moment in minutes (480 for UTC+8).
struct WallTime {
  int64_t UtcMs = 0;
  int OffsetMinutes = 0;
};

// The desktop services the logic calls: clock, beep, message box, locale, ending
// the program. Realised over Qt in platform/; tests use a fake.
class Services {
 public:
  virtual ~Services() = default;
  virtual DateTime Now() = 0;
  virtual WallTime WallClock() = 0;
  // Milliseconds on a clock that only moves forward, for the time between two events.
  virtual int64_t MonotonicMs() = 0;
  virtual void Beep() = 0;
  // Ends the tool at once: no further handler runs.
  virtual void End() = 0;
  // Modal box with OK and Cancel (OK first, no icon), `detail` in smaller words below
  // the text (none when empty); true for OK.
  virtual bool ConfirmOkCancel(const std::string& text, const std::string& title, const std::string& detail) = 0;
  // The date as text in the system's short-date format.
  virtual std::string ShortDate(int year, int month, int day) = 0;
};
