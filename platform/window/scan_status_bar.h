#pragma once
#include <QStatusBar>
#include <string>

#include "shell/tool.h"

class QLabel;
class QProgressBar;

// The status bar below Form1's client area. While a scan runs it shows a progress
// bar and the scan's text (the probe, the modules found, the time left); after it,
// the end text. It draws only what changed since it last drew; the progress bar is
// made with the first scan.
class ScanStatusBar : public QStatusBar {
 public:
  explicit ScanStatusBar(QWidget* parent = nullptr);

  void draw(const ScanProgressRecord& progress);

 private:
  QLabel* text_;
  QProgressBar* bar_ = nullptr;
  std::string shownText_;
  bool shownRunning_ = false;
  int shownTick_ = -1;
  int shownTotal_ = -1;
};
