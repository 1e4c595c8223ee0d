#pragma once
#include <QImage>
#include <QMainWindow>
#include <QTimer>
#include <cstdint>

class IoHistory;
class LogicView;
class QAction;
class QComboBox;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class TrendAxis;
class ValueChart;

// 趋势图: the history of the module polled, as a logic-analyser view of its bits
// over a line chart of its timer and counter values, on one time axis that follows
// the newest read while polling. It repaints only while it is shown, and only when
// reads have come in: once the view has moved on by about kRefreshPixels, but at
// most every kFastestRefreshMs and at least every kSlowestRefreshMs.
class TrendWindow : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr int kFastestRefreshMs = 500;
  static constexpr int kSlowestRefreshMs = 1000;
  static constexpr int kRefreshPixels = 8;

  explicit TrendWindow(IoHistory& history, QWidget* parent = nullptr);
  ~TrendWindow() override;

  LogicView* logicView() const { return logic_; }
  ValueChart* valueChart() const { return chart_; }
  TrendAxis& axis() const { return *axis_; }
  QTreeWidget* rowChoice() const { return choice_; }
  // 模块: the modules with a record, the one shown chosen.
  QComboBox* moduleChoice() const { return module_; }

  // Shows or hides a row of the logic view (a bit channel) or a line of the chart
  // (a value channel), as ticking it in 显示的行 does.
  void showBit(int channel, bool shown);
  void showValue(int channel, bool shown);
  // What 保存图片 writes: a title line with the module and the span shown, every row
  // chosen and the chart, without scroll bars.
  QImage picture() const;
  QString pictureTitle() const;
  // The legend of the picture's chart: the values where its span ends, or at the cursor.
  QStringList pictureLegend() const;
  // What 保存图片 and 导出 CSV write, replacing a file there whole or not at all; false
  // with the reason in *error when the file cannot be written.
  bool saveImage(const QString& path, QString* error = nullptr);
  bool saveCsv(const QString& path, bool shownSpanOnly, QString* error = nullptr);

 protected:
  void showEvent(QShowEvent* event) override;
  // Another language in force: the bar, the rows' names and the status line are shown in it.
  void changeEvent(QEvent* event) override;

 private:
  void buildToolBar();
  void buildRowChoice();
  void translate();
  void translateRows();
  void showPauseText(bool following);
  void fitMargins();
  void readChoice();
  void historyChanged();
  void refresh();
  void updateStatus();
  // The chooser lists the history's modules and shows the one shown.
  void updateModuleChoice();
  QString moduleText() const;
  QString suggestedName(const char* suffix) const;
  void askImage();
  void askCsv(bool shownSpanOnly);

  IoHistory& history_;
  TrendAxis* axis_;
  LogicView* logic_;
  ValueChart* chart_;
  QTreeWidget* choice_ = nullptr;
  QAction* pause_ = nullptr;
  QComboBox* span_ = nullptr;
  QComboBox* module_ = nullptr;
  QLabel* moduleLabel_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* spanLabel_ = nullptr;
  QString hint_;  // the status bar's hint as last shown
  QTimer refresh_;
  uint64_t generation_ = 0;
  uint64_t shownRevision_ = 0;
  bool choosing_ = false;
};
