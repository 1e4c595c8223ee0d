#pragma once
#include <cstdint>
#include <functional>

#include "shell/services.h"

// Clock, beep, message box and the date as the window writes it (2006-9-15), over Qt. Ending the tool is left to the
// owner (the program quits its event loop; a test only notes it).
class QtServices : public Services {
 public:
  explicit QtServices(std::function<void()> end) : end_(std::move(end)) {}

  DateTime Now() override;
  WallTime WallClock() override;
  int64_t MonotonicMs() override;
  void Beep() override;
  void End() override;
  bool ConfirmOkCancel(const std::string& text, const std::string& title, const std::string& detail) override;
  std::string ShortDate(int year, int month, int day) override;

 private:
  std::function<void()> end_;
  int64_t offsetSecond_ = INT64_MIN;  // the second the offset below was looked up for
  int offsetMinutes_ = 0;
};
