#pragma once
#include <QDateTime>
#include <QStatusBar>
#include <QString>
#include <deque>
#include <string>

#include "link/link_health.h"
#include "shell/tool.h"

class QDialog;
class QLabel;
class QListWidget;
class QProgressBar;

// The status bar below Form1's client area, in three places. On the left, a message
// kept until the user's next command (a parameter write's outcome, a stopped log
// file), a failure in red; without one, the scan's text: while a scan runs, the
// probe, the modules found and the time left, with a progress bar; after it, the end
// text. On the right, whether the polled module answers (or that the port is away),
// and the polled module's figures. It draws only what changed since it last drew.
//
// The window has a fixed width, so the places share it: the message on the left gets
// the room it needs, the figures and then the link state are shortened to what is
// left (the whole of them in their tooltips), and a message longer than the whole bar
// is cut after a whole word. A click on the message lists the last messages with
// their times.
class StatusBar : public QStatusBar {
 public:
  explicit StatusBar(QWidget* parent = nullptr);

  void draw(const ScanProgressRecord& progress, const KeptNoteRecord& kept, const LinkStateRecord& link);
  // Beside the link state: the polled module's figures (requests, replies, reply times).
  void drawFigures(const std::string& text);
  // A network port connected: "已连接 …，网络往返 1.9 毫秒", kept in the link state's
  // tooltip and in the list of messages.
  void noteConnection(const std::string& text);

  // The last messages, oldest first, as the list shows them: "09:41:07  text".
  QStringList messages() const;
  static constexpr std::size_t kKeptMessages = 50;
  // Opens the list of the last messages (what a click on the message does).
  void showMessages();
  QDialog* messageList() const { return list_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void drawLeft(const ScanProgressRecord& progress, const KeptNoteRecord& kept);
  void drawLink(const LinkStateRecord& link);
  void remember(const QString& text);
  void fit();
  void fillList();

  QLabel* text_;
  QLabel* link_;
  QLabel* figures_ = nullptr;
  std::string shownFigures_;
  QProgressBar* bar_ = nullptr;
  QString wholeText_;
  std::string shownText_;
  bool shownFailure_ = false;
  std::string shownLink_;
  LinkState shownState_ = LinkState::None;
  QString connection_;  // the network port's last connection text
  bool shownRunning_ = false;
  int shownTick_ = -1;
  int shownTotal_ = -1;
  std::deque<std::pair<QDateTime, QString>> messages_;
  QDialog* list_ = nullptr;
  QListWidget* listView_ = nullptr;
};
