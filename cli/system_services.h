#pragma once
#include "shell/services.h"

// The services the command line needs, over the system clock: no windows, no boxes.
// A box is asked on the terminal (y/N, standard error and input), a beep is silent,
// and End is left to the caller.
class SystemServices : public Services {
 public:
  DateTime Now() override;
  WallTime WallClock() override;
  int64_t MonotonicMs() override;
  void Beep() override {}
  void End() override {}
  bool ConfirmOkCancel(const std::string& text, const std::string& title, const std::string& detail) override;
  std::string ShortDate(int year, int month, int day) override;
};
