#pragma once
#include <QStatusBar>
#include <string>

#include "link/link_health.h"
#include "shell/tool.h"

class QLabel;
class QProgressBar;

// The status bar below Form1's client area, in three places. On the left, a message
// kept until the user's next command (a parameter write's outcome, a stopped log
// file), a failure in red; without one, the scan's text: while a scan runs, the
// probe, the modules found and the time left, with a progress bar; after it, the end
// text. On the right, whether the polled module answers (or that the port is away).
// It draws only what changed since it last drew; the progress bar is made with the
// first scan.
class StatusBar : public QStatusBar {
 public:
  explicit StatusBar(QWidget* parent = nullptr);

  void draw(const ScanProgressRecord& progress, const KeptNoteRecord& kept, const LinkStateRecord& link);
  // Beside the link state: the polled module's figures (requests, replies, reply times).
  void drawFigures(const std::string& text);

 private:
  void drawLeft(const ScanProgressRecord& progress, const KeptNoteRecord& kept);
  void drawLink(const LinkStateRecord& link);

  QLabel* text_;
  QLabel* link_;
  QLabel* figures_ = nullptr;
  std::string shownFigures_;
  QProgressBar* bar_ = nullptr;
  std::string shownText_;
  bool shownFailure_ = false;
  std::string shownLink_;
  LinkState shownState_ = LinkState::None;
  bool shownRunning_ = false;
  int shownTick_ = -1;
  int shownTotal_ = -1;
};
