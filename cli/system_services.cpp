/*
 * Implements the command line's services over the system clock and the terminal: local date and
 * time, wall time with its offset, a monotonic count, and a y/N question asked on standard error
 * and read from standard input.
 */
#include "cli/system_services.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <string>

#include "shell/translation.h"

namespace {

// Reads the system clock once, hands its milliseconds since the epoch out through utcMs when
// given, and breaks the whole seconds into local calendar fields, so both callers see one moment.
std::tm LocalNow(int64_t* utcMs = nullptr) {
  const auto now = std::chrono::system_clock::now();
  const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  if (utcMs) *utcMs = ms;
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  return local;
}

}  // namespace

DateTime SystemServices::Now() {
  const std::tm t = LocalNow();
  return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

WallTime SystemServices::WallClock() {
  int64_t ms = 0;
  const std::tm t = LocalNow(&ms);
  // tm_gmtoff is seconds east of UTC; +08:00 gives 28800 / 60 = 480 minutes.
  return {ms, static_cast<int>(t.tm_gmtoff / 60)};
}

// The steady clock does not jump when the wall clock is set, so differences of this value measure
// elapsed time.
int64_t SystemServices::MonotonicMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string SystemServices::ShortDate(int year, int month, int day) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

// Only y or yes (in either case) is a yes; an empty line, anything else or the end of
// the input is a no.
bool SystemServices::ConfirmOkCancel(const std::string& text, const std::string& title, const std::string& detail) {
  std::cerr << title << "\n" << text << "\n";
  if (!detail.empty()) std::cerr << detail << "\n";
  std::cerr << Tr("Cli", "确定吗？[y/N] ") << std::flush;
  std::string answer;
  if (!std::getline(std::cin, answer)) return false;
  // Lower-cases byte by byte, so "YES" and "Y" count as yes.
  for (char& c : answer) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return answer == "y" || answer == "yes";
}
