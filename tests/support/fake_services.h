#pragma once
#include <string>
#include <vector>

#include "shell/services.h"

// Desktop services with a clock the test sets and a message box that answers as told.
class FakeServices : public Services {
 public:
  DateTime now{2026, 12, 12, 8, 5, 3};
  // 2026-12-12 08:05:03.000 at UTC+8, as the wall clock has it.
  WallTime wall{1797033903000, 480};
  int64_t monotonic = 0;
  bool answerOk = true;
  int beeps = 0;
  bool ended = false;
  std::vector<std::string> boxes;    // "title|text" of each box shown
  std::vector<std::string> details;  // the detail of each box shown

  DateTime Now() override { return now; }
  WallTime WallClock() override { return wall; }
  int64_t MonotonicMs() override { return monotonic; }
  void Beep() override { ++beeps; }
  void End() override { ended = true; }
  bool ConfirmOkCancel(const std::string& text, const std::string& title, const std::string& detail) override {
    boxes.push_back(title + "|" + text);
    details.push_back(detail);
    return answerOk;
  }
  std::string ShortDate(int year, int month, int day) override {
    return std::to_string(year) + "/" + std::to_string(month) + "/" + std::to_string(day);
  }
};
