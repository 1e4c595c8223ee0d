#pragma once
#include <QColor>
#include <QPen>
#include <QStaticText>
#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "history/history_channels.h"
#include "history/trace_columns.h"

class IoHistory;
class TrendAxis;
class QPainter;

// A view over the history on the shared time axis: the traces take the widget's
// width right of a margin (the row names, or the value scale) that all views
// share, so that one moment is at one x in every view. The mouse wheel zooms the
// time axis about the pointer, dragging pans it, and the pointer is the cursor.
class TimeView : public QWidget {
 public:
  TimeView(const IoHistory& history, TrendAxis& axis, QWidget* parent);

  void setMargin(int pixels);
  int margin() const { return margin_; }
  // Where the traces are drawn.
  virtual QRect traceRect() const = 0;
  double timeAt(double x) const;
  double xAt(double ms) const;

 protected:
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

  // The vertical lines of the time marks in `area`, and their labels centred in `labels`.
  void drawTimeMarks(QPainter& p, const QRect& area, const QRect& labels) const;
  // The cursor's line through `area` and its time in a box in `label`.
  void drawCursor(QPainter& p, const QRect& area, const QRect& label) const;
  // Where drawCursor puts the cursor's time within `label`; empty without a cursor.
  QRect cursorLabel(const QFontMetrics& metrics, const QRect& label) const;
  // A local time for a moment of the history.
  QString timeText(double ms, bool withMs) const;

  // The view moved later by whole pixels: what moves with time is moved on the
  // screen as it is, and only the strips it changes are drawn again.
  void shift(int pixels);
  // What moves with time (the traces and their time labels), and the strip of time labels.
  virtual QRect movingRect() const = 0;
  virtual QRect labelStrip() const = 0;
  // Anything else a move changes, such as the newest values shown.
  virtual void shifted() {}

  const IoHistory& history_;
  TrendAxis& axis_;
  int margin_ = 90;
  std::optional<int> dragFrom_;
};

// The logic-analyser view: one row per bit, high or low, named as on the main window.
class LogicView : public TimeView {
 public:
  static constexpr int kRowHeight = 18;
  static constexpr int kHeaderHeight = 22;

  LogicView(const IoHistory& history, TrendAxis& axis, QWidget* parent = nullptr);

  void setRows(std::vector<int> bitChannels);
  const std::vector<int>& rows() const { return rows_; }
  void setScroll(int pixels);
  // For a picture of every row, the view as tall as its rows: no scroll bar (its strip
  // stays, so that the traces keep the chart's width) and the first row at the top.
  void hideScrollBar();
  int contentHeight() const { return static_cast<int>(rows_.size()) * kRowHeight; }
  // The widest name with its cursor value: the margin this view needs.
  int marginNeeded() const;
  QRect traceRect() const override;
  QRect movingRect() const override;
  QRect labelStrip() const override;
  void shifted() override;
  // The band of a shown row (its full height), or an empty rect when it is not shown.
  QRect rowRect(int bitChannel) const;
  // The row at a height, or -1.
  int channelAt(int y) const;

  static QColor traceColor(BitGroup group);
  static QColor fillColor(BitGroup group);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool event(QEvent* event) override;

 private:
  QString edgeText(int channel, double at) const;

  std::vector<int> rows_;
  int scroll_ = 0;
  // Kept from one paint to the next: the groups' pixel columns and the rows' names laid out.
  std::array<std::vector<BitColumn>, kBitGroups> columns_;
  std::vector<QStaticText> names_;
};

// The line chart of the chosen timer and counter values.
class ValueChart : public TimeView {
 public:
  static constexpr int kAxisHeight = 22;

  ValueChart(const IoHistory& history, TrendAxis& axis, QWidget* parent = nullptr);

  void setValues(std::vector<int> valueChannels);
  const std::vector<int>& values() const { return values_; }
  QRect traceRect() const override;
  QRect movingRect() const override;
  QRect labelStrip() const override;
  void shifted() override;
  // The colour and dash of the value shown in this place.
  QPen penOf(int place) const;
  // The legend's entries in the order of values(): "定时器1  150".
  QStringList legendTexts() const;
  uint32_t legendAt() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int legendHeight() const;

  std::vector<int> values_;
  std::vector<std::vector<ValueColumn>> columns_;  // kept from one paint to the next
  double ceiling_ = 0;                             // the top of the value scale last drawn
};
