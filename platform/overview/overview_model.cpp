/*
 * Serves the poll's records to a table view without copying them. Each cell's text, order and
 * colour are worked out on request from the record, the station's figures and the clock given.
 * refresh() compares what each cell shows now with the copy kept in shown_ and signals only the
 * changed runs. reset() is the only place the row count is taken again.
 */
#include "platform/overview/overview_model.h"

#include <QBrush>
#include <QColor>

#include "link/line_table.h"

OverviewModel::OverviewModel(const LinePoll& poll, const LineStats& stats, std::function<qint64()> nowMs,
                             QObject* parent)
    : QAbstractTableModel(parent), poll_(poll), stats_(stats), nowMs_(std::move(nowMs)) {
  // The row count is fixed here and in reset(); refresh() resets when the poll's list has grown or
  // shrunk since.
  rows_ = static_cast<int>(poll_.Records().size());
}

int OverviewModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }
int OverviewModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kLineColumns; }

QVariant OverviewModel::data(const QModelIndex& index, int role) const {
  // Both bounds are checked, so a list that shrank before reset() is never read past its end.
  if (!index.isValid() || index.row() >= rows_ || index.row() >= static_cast<int>(poll_.Records().size()))
    return {};
  const LineModuleRecord& r = poll_.Records()[index.row()];
  const ExchangeFigures& f = stats_.Of(StationOf(r.Module));
  const int column = index.column();
  switch (role) {
    case Qt::DisplayRole:
      if (column == kColInputs || column == kColOutputs) return {};  // drawn as lamps
      return QString::fromStdString(LineCellText(r, f, column, nowMs_()));
    case Qt::ToolTipRole:
      return QString::fromStdString(LineCellText(r, f, column, nowMs_()));
    case BitsRole: {
      // With no known image the delegate finds no bits and leaves the cell to the base painting.
      if (!r.ImageKnown || (column != kColInputs && column != kColOutputs)) return {};
      QList<bool> bits;
      if (column == kColInputs)
        for (int16_t b : r.Di) bits.append(b != 0);
      else
        for (int16_t b : r.Do) bits.append(b != 0);
      return QVariant::fromValue(bits);
    }
    case OrderRole:
      if (column == kColIdentity) return QString::fromStdString(r.Module.Identity);
      // The identity column sorts by its text, and every other column by the value LineCellOrder
      // gives.
      return LineCellOrder(r, f, column, nowMs_());
    case Qt::BackgroundRole:
      // A module that did not answer its last visit stands out at once.
      if (r.Silent) return QBrush(QColor(255, 120, 120));
      return {};
    case Qt::TextAlignmentRole:
      return column == kColIdentity ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                    : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    default:
      return {};
  }
}

QVariant OverviewModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // A title narrowed with its column is whole in its tooltip.
  if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
    return QAbstractTableModel::headerData(section, orientation, role);
  const QString title = QString::fromStdString(LineColumnTitle(section));
  if (role == Qt::DisplayRole) {
    // A missing or empty narrowed title falls back to the whole title.
    const bool narrowed = section >= 0 && section < static_cast<int>(shownTitles_.size()) &&
                          !shownTitles_[section].isEmpty();
    return narrowed ? shownTitles_[section] : title;
  }
  return title + QLatin1Char('\n') + tr("右键单击表头可隐藏或显示列");
}

void OverviewModel::setShownTitle(int section, const QString& title) {
  if (section < 0 || section >= columnCount()) return;
  // The list is grown on the first call, so a column that never had a narrowed title stays empty.
  if (shownTitles_.size() < static_cast<std::size_t>(columnCount())) shownTitles_.resize(columnCount());
  // An unchanged title emits no headerDataChanged, so no header repaint is triggered.
  if (shownTitles_[section] == title) return;
  shownTitles_[section] = title;
  emit headerDataChanged(Qt::Horizontal, section, section);
}

void OverviewModel::refresh() {
  const int now = static_cast<int>(poll_.Records().size());
  if (now != rows_) {
    reset();
    return;
  }
  // Only the cells whose text, lamps or colour changed are drawn again: a row
  // whose module said nothing new costs no repaint, and its lamps none while its
  // bits stay as they were (its time since the last reply ticks on alone).
  shown_.resize(static_cast<std::size_t>(rows_));
  for (int row = 0; row < rows_; ++row) {
    std::vector<QVariant>& cells = shown_[static_cast<std::size_t>(row)];
    cells.resize(kLineColumns);
    int first = -1;  // the first column of a run of changed cells
    // The loop runs one column past the last, so a run of changed cells that reaches the end is
    // still reported. For example, if only columns 4 and 5 of 6 changed, the pass at column 6
    // emits dataChanged(4..5).
    for (int column = 0; column <= kLineColumns; ++column) {
      bool changed = false;
      if (column < kLineColumns) {
        const QModelIndex at = index(row, column);
        const bool lamps = column == kColInputs || column == kColOutputs;
        const QVariant now =
            QVariantList{data(at, lamps ? BitsRole : Qt::DisplayRole), data(at, Qt::BackgroundRole)};
        changed = now != cells[static_cast<std::size_t>(column)];
        if (changed) cells[static_cast<std::size_t>(column)] = now;
      }
      if (changed && first < 0) first = column;
      if (!changed && first >= 0) {
        emit dataChanged(index(row, first), index(row, column - 1));
        first = -1;
      }
    }
  }
}

void OverviewModel::reset() {
  beginResetModel();
  rows_ = static_cast<int>(poll_.Records().size());
  // The kept cells belong to the old rows, so they are dropped along with them.
  shown_.clear();
  endResetModel();
}
