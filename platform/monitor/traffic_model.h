#pragma once
#include <QAbstractTableModel>
#include <QFont>
#include <QSortFilterProxyModel>
#include <cstdint>

#include "traffic/traffic_record.h"

// The traffic record as a table, oldest entry at the top. The model follows the record
// in batches: refresh() takes out the rows of entries the ring has dropped or that were
// cleared, and adds every entry that came since as one block of rows. In between, a
// row goes on showing its entry by serial, whatever the record did meanwhile.
class TrafficModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Role { ErrorRole = Qt::UserRole + 1, AddressRole, SerialRole };

  explicit TrafficModel(const TrafficRecord& record, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  void refresh();
  // The columns' titles and the cells' texts are to be asked for again: another
  // language is in force.
  void textsChanged();
  // While paused, new entries wait in the record; rows of dropped entries still go.
  void setPaused(bool paused);
  bool paused() const { return paused_; }

  // The entry of a row, or null when it has left the record since the last refresh.
  const TrafficEntry* entryAt(int row) const;

 private:
  const TrafficRecord& record_;
  QFont frameFont_;          // frames in a fixed-pitch font, so that their bytes line up
  uint64_t firstShown_ = 0;  // serial of row 0
  int shown_ = 0;
  bool paused_ = false;
};

// The rows of one station, or the failed ones only (failed checks, short replies and
// time-outs), or without the scans' probes (the polling only), or any of these together.
class TrafficFilter : public QSortFilterProxyModel {
  Q_OBJECT

 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

  void setAddress(int address);  // -1: every station
  void setErrorsOnly(bool errorsOnly);
  void setHideScan(bool hideScan);
  int address() const { return address_; }
  bool errorsOnly() const { return errorsOnly_; }
  bool hideScan() const { return hideScan_; }
  bool filtering() const { return address_ >= 0 || errorsOnly_ || hideScan_; }

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

 private:
  int address_ = -1;
  bool errorsOnly_ = false;
  bool hideScan_ = false;
};
