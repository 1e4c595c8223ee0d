#pragma once
#include <QAbstractTableModel>
#include <functional>
#include <vector>

#include "link/line_poll.h"
#include "link/line_stats.h"

// The line's modules as a table: one row a module of the line's poll, the columns of
// link/line_table.h. It reads the records where they are; refresh() tells the view
// which cells changed since it was last told (the list itself changes only through reset()).
class OverviewModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // The roles beyond Qt's: the lamps' bits (a QList<bool>) and the value a column sorts by.
  enum Role { BitsRole = Qt::UserRole + 1, OrderRole };

  OverviewModel(const LinePoll& poll, const LineStats& stats, std::function<qint64()> nowMs, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  void refresh();
  void reset();
  // The title a column shows where its section is narrower than the whole title: the
  // title elided to fit, whole in its tooltip. Empty: the whole title.
  void setShownTitle(int section, const QString& title);

 private:
  std::vector<QString> shownTitles_;
  const LinePoll& poll_;
  const LineStats& stats_;
  std::function<qint64()> nowMs_;
  int rows_ = 0;
  // What each cell showed when the view was last told: its text or lamps, and its colour.
  std::vector<std::vector<QVariant>> shown_;
};
