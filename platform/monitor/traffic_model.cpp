/*
 * Shows a TrafficRecord as a table whose rows stand for consecutive serials from firstShown_ on,
 * and filters it by station, failure and scan probe. refresh() first removes top rows whose
 * serials the record no longer holds, then, unless paused, appends rows for newer serials. Each
 * cell looks its entry up by serial when asked, and TrafficFilter reads entries through the same
 * entryAt.
 */
#include "platform/monitor/traffic_model.h"

#include <QBrush>
#include <QColor>
#include <QFontDatabase>
#include <algorithm>

#include "traffic/traffic_text.h"

namespace {

constexpr int kTimeColumn = 0;
// Column of the frame's bytes: it gets the fixed-pitch font and, like the meaning, its full text
// as tooltip.
constexpr int kFrameColumn = 6;

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

TrafficModel::TrafficModel(const TrafficRecord& record, QObject* parent)
    : QAbstractTableModel(parent),
      record_(record),
      frameFont_(QFontDatabase::systemFont(QFontDatabase::FixedFont)),
      firstShown_(record.firstSerial()) {}

int TrafficModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shown_; }

int TrafficModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kTrafficColumns; }

const TrafficEntry* TrafficModel::entryAt(int row) const {
  if (row < 0 || row >= shown_) return nullptr;
  // Row r shows serial firstShown_ + r, looked up anew each time, so a row whose entry has left
  // the record yields null.
  return record_.bySerial(firstShown_ + static_cast<uint64_t>(row));
}

QVariant TrafficModel::data(const QModelIndex& index, int role) const {
  const TrafficEntry* e = entryAt(index.row());
  if (e == nullptr) return {};
  switch (role) {
    case Qt::DisplayRole: {
      if (index.column() == kTimeColumn) {
        // The time of day; the date is in the tooltip.
        return Q(ColumnText(*e, kTimeColumn).substr(11));
      }
      return Q(ColumnText(*e, index.column()));
    }
    case Qt::ToolTipRole:
      if (index.column() == kTimeColumn) return Q(IsoTime(e->UtcMs, e->OffsetMinutes));
      if (index.column() == kMeaningColumn || index.column() == kFrameColumn) return Q(ColumnText(*e, index.column()));
      return {};
    case Qt::BackgroundRole:
      // Tested before IsError, so a time-out gets its own colour rather than the error red.
      if (e->Direction == TrafficDirection::TimedOut) return QBrush(QColor(255, 226, 160));
      if (e->IsError()) return QBrush(QColor(255, 196, 196));
      return {};
    case Qt::FontRole:
      if (index.column() == kFrameColumn) return frameFont_;
      return {};
    case ErrorRole: return e->IsError();
    case AddressRole: return static_cast<int>(e->Address);
    case SerialRole: return static_cast<qulonglong>(e->Serial);
    default: return {};
  }
}

QVariant TrafficModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kTrafficColumns) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  return Q(ColumnTitles()[section]);
}

void TrafficModel::refresh() {
  const uint64_t first = record_.firstSerial();
  // Example: firstShown_ 100, shown_ 50, record now starting at 130: gone is 30, rows 0 to 29 go,
  // leaving serial 130 as row 0 and 20 rows; a record starting at 150 or later removes all 50.
  if (first > firstShown_ && shown_ > 0) {
    const int gone = static_cast<int>(std::min<uint64_t>(first - firstShown_, static_cast<uint64_t>(shown_)));
    beginRemoveRows(QModelIndex(), 0, gone - 1);
    firstShown_ += static_cast<uint64_t>(gone);
    shown_ -= gone;
    endRemoveRows();
  }
  // An empty table starts at the record's first serial, so appended rows never point below it.
  if (shown_ == 0) firstShown_ = std::max(firstShown_, first);
  if (paused_) return;
  const uint64_t end = firstShown_ + static_cast<uint64_t>(shown_);
  if (record_.nextSerial() <= end) return;
  // Continuing the example, nextSerial 160 against end 150 appends 10 rows as rows 20 to 29.
  const int added = static_cast<int>(record_.nextSerial() - end);
  beginInsertRows(QModelIndex(), shown_, shown_ + added - 1);
  shown_ += added;
  endInsertRows();
}

void TrafficModel::textsChanged() {
  emit headerDataChanged(Qt::Horizontal, 0, kTrafficColumns - 1);
  // Skipped when empty, where index(-1, …) would give no valid range.
  if (shown_ > 0) emit dataChanged(index(0, 0), index(shown_ - 1, kTrafficColumns - 1), {Qt::DisplayRole, Qt::ToolTipRole});
}

void TrafficModel::setPaused(bool paused) {
  paused_ = paused;
  if (!paused_) refresh();
}

void TrafficFilter::setAddress(int address) {
  // Unchanged settings return early so the proxy is not filtered again for nothing.
  if (address == address_) return;
  address_ = address;
  invalidateFilter();
}

void TrafficFilter::setErrorsOnly(bool errorsOnly) {
  if (errorsOnly == errorsOnly_) return;
  errorsOnly_ = errorsOnly;
  invalidateFilter();
}

void TrafficFilter::setHideScan(bool hideScan) {
  if (hideScan == hideScan_) return;
  hideScan_ = hideScan;
  invalidateFilter();
}

bool TrafficFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
  // With no filter on, rows pass without their entries being looked up.
  if (!filtering()) return true;
  const auto* model = static_cast<const TrafficModel*>(sourceModel());
  const TrafficEntry* e = model->entryAt(sourceRow);
  // Rows whose entries have left the record are hidden.
  if (e == nullptr) return false;
  // The port's loss and return concern every station, and show among the errors.
  if (e->IsPortEvent()) return true;
  if (address_ >= 0 && e->Address != address_) return false;
  if (hideScan_ && e->IsScanProbe()) return false;
  return !errorsOnly_ || e->IsError();
}
