#pragma once
#include <QByteArray>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "link/line_poll.h"
#include "link/line_stats.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QSpinBox;
class QTableView;
class QTimer;
class OverviewModel;

// What the overview asks of the window that opens it.
struct OverviewHooks {
  // Runs a handler over the tool as the main window runs its events (drawn after,
  // the timers set to match the records); a second one of the same key meanwhile is
  // the same event.
  std::function<void(const std::string& key, std::function<void(Tool&)> handler)> raise;
  // The modules the user added changed: keep them.
  std::function<void(const std::vector<LineModule>&)> keepAdded;
  // A row was double-clicked and the main window polls that module now: bring it up.
  std::function<void()> showMain;
  // The window was closed: keep its place and size and its columns (hidden, widths).
  std::function<void(const QByteArray& geometry, const QByteArray& columns)> keepPlace;
};

// 总线总览: every module of the line in one table, polled one after the other while
// the window is open (运行 and 停止 of its own; the main window's 运行 takes the line
// back). A module that did not answer its last visit has a red row. Modules can be
// added by address, framing and rate; the table sorts by any column and saves as CSV.
class OverviewWindow : public QWidget {
  Q_OBJECT

 public:
  OverviewWindow(Tool& tool, LinePoll& poll, LineStats& stats, OverviewHooks hooks);
  ~OverviewWindow() override;

  // The place, size and columns kept from an earlier run; an empty one is left alone.
  void restorePlace(const QByteArray& geometry, const QByteArray& columns);
  QByteArray columnsState() const;

  // The modules the user added, as kept from an earlier run.
  void setAdded(const std::vector<LineModule>& added);
  const std::vector<LineModule>& added() const { return added_; }
  // Lists the line again: the last scan's modules and the added ones.
  void reloadModules();

  void startPolling();
  void stopPolling();
  // Adds a module (as 添加 does) and lists the line again.
  void addModule(const LineModule& module);

  bool saveCsv(const QString& path, QString* error) const;
  // Draws the table and the figures again, as the redraw timer does while polling.
  void refresh();

  OverviewModel& model() { return *model_; }
  QTableView& view() { return *view_; }
  // The table's rows as sorted, to source rows.
  int sourceRow(int viewRow) const;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void step();
  void exportCsv();
  void removeSelected();
  void pollInMain(const QModelIndex& index);
  void retranslate();
  void fitColumns();
  void fitToScreen();
  void offerColumns(const QPoint& at);

  Tool& tool_;
  LinePoll& poll_;
  LineStats& stats_;
  OverviewHooks hooks_;
  std::vector<LineModule> added_;
  OverviewModel* model_;
  QSortFilterProxyModel* sorted_;
  QTableView* view_;
  QPushButton* run_;
  QPushButton* stop_;
  QPushButton* export_;
  QPushButton* reset_;
  QPushButton* add_;
  QPushButton* remove_;
  QSpinBox* address_;
  QComboBox* framing_;
  QComboBox* rate_;
  QLabel* addLabel_;
  QLabel* figures_;
  QLabel* empty_;       // what to do while the line's list is empty
  bool placed_ = false;  // its place and size came from the settings or the user
  QTimer* kick_;     // sends the next request where no reply or time-out said so
  QTimer* redraw_;
};
