#pragma once
#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

#include "traffic/traffic_record.h"

class QAbstractItemDelegate;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TrafficFilter;
class TrafficLog;
class TrafficModel;

// The monitor window 通讯记录: the traffic record as a table (one model over the ring,
// one view), newest at the bottom and followed unless the user has scrolled up. New
// entries come into the table in batches, at most one a second and only while the
// window is shown, so that a burst of thousands is one insertion and a closed window
// costs nothing. Pause, clear, a filter by station, "errors only" and "without the
// scans' probes", copying the selected rows and saving the rows shown.
class TrafficWindow : public QWidget {
  Q_OBJECT

 public:
  TrafficWindow(TrafficRecord& record, const TrafficLog* log);
  ~TrafficWindow() override;

  // Shows the window (beside `mainWindow` on its first showing, where the screen has room).
  void showBeside(QWidget* mainWindow);
  // The place and column widths it had when last closed, from saveGeometry() and
  // columnsState(); data that does not restore leaves the window as it is made.
  void restorePlace(const QByteArray& geometry, const QByteArray& columns);
  QByteArray columnsState() const;
  // Called each time the window is closed or hidden.
  std::function<void()> onHidden;
  // Takes the record's new entries into the table now rather than at the next batch.
  void refresh();
  // Takes them in at the next batch: a second after the last one, or at once after a
  // quiet spell.
  void scheduleRefresh();

  TrafficModel& model() { return *model_; }
  TrafficFilter& filter() { return *filter_; }
  QTableView& view() { return *view_; }

  // The selected rows, or the rows shown (after the filter), oldest first.
  std::vector<const TrafficEntry*> selectedEntries() const;
  std::vector<const TrafficEntry*> shownEntries() const;
  void copySelection();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  // Another language in force: the window's texts, the columns' titles and the
  // frames' meanings are shown in it.
  void changeEvent(QEvent* event) override;

 private:
  void translate();
  void showPauseText();
  void saveShown();
  void updateStatus();

  TrafficRecord& record_;
  const TrafficLog* log_;
  TrafficModel* model_;
  TrafficFilter* filter_;
  QTableView* view_;
  QAbstractItemDelegate* cells_;  // the table's delegate, which keeps the cells' texts laid out
  QPushButton* pause_;
  QPushButton* clear_;
  QPushButton* copy_;
  QPushButton* save_;
  QLabel* addressLabel_;
  QLineEdit* address_;
  QCheckBox* errorsOnly_;
  QCheckBox* hideScan_;
  QLabel* status_;
  QTimer batch_;
  QElapsedTimer lastRefresh_;
  bool placed_ = false;
};

// Writes the entries to `path`: CSV when it ends in .csv, otherwise tab-separated text,
// a header line first. False, with the reason in *error, when the file cannot be written.
bool SaveTrafficFile(const QString& path, const std::vector<const TrafficEntry*>& entries, QString* error);
// Asks for a file (CSV or text) and saves the entries to it; a failure is shown in a box.
void SaveTrafficWithDialog(QWidget* parent, const std::vector<const TrafficEntry*>& entries);
// Every entry of the record, oldest first.
std::vector<const TrafficEntry*> AllEntries(const TrafficRecord& record);
