/*
 * Reduces the shown module's rows to one summary per pixel column of a ColumnGrid. Each function
 * binary-searches the first row at or after the grid's start and then walks the rows forward once,
 * column by column. BitColumns also carries the read in force across columns, so a column can take
 * its level from an earlier read.
 */
#include "history/trace_columns.h"

#include <algorithm>
#include <cmath>

namespace {

// The index of the first row read at or after `at`.
template <class Rows>
std::size_t FirstAtOrAfter(const Rows& rows, double at) {
  // Zero or negative From starts at the first row; ceil matches whole-ms row times, clamped to the
  // uint32 range.
  if (at <= 0) return 0;
  const auto t = static_cast<uint32_t>(std::min(std::ceil(at), 4294967295.0));
  return std::lower_bound(rows.begin(), rows.end(), t, [](const auto& row, uint32_t v) { return row.At < v; }) -
         rows.begin();
}

}  // namespace

void BitColumns(const IoHistory& history, BitGroup group, const ColumnGrid& grid, std::vector<BitColumn>& columns) {
  columns.assign(std::max(grid.Columns, 0), BitColumn{});
  const auto& rows = history.Rows(group);
  if (rows.empty()) return;
  const double latest = history.Latest();
  std::size_t i = FirstAtOrAfter(rows, grid.From);
  const BitRow* held = i > 0 ? &rows[i - 1] : nullptr;  // the read in force
  for (int c = 0; c < grid.Columns; ++c) {
    const double c0 = grid.From + c * grid.MsPerColumn;
    const double c1 = c0 + grid.MsPerColumn;
    BitColumn& col = columns[c];
    // With the held read at 1000, a column starting at 6500 is 5500 ms past it, beyond kStaleMs,
    // so it is known only if a read falls inside it.
    if (held != nullptr && c0 <= latest && c0 - held->At <= IoHistory::kStaleMs) {
      col.Known = true;
      col.First = col.Last = held->Bits;
    }
    for (; i < rows.size() && rows[i].At < c1; ++i) {
      const BitRow& row = rows[i];
      // A level found after a silence is no edge: nothing was seen in between.
      const bool follows = held != nullptr && row.At - held->At <= IoHistory::kStaleMs;
      // The first read of a column not yet known sets its First and counts as no change.
      if (!col.Known) {
        col.Known = true;
        col.First = row.Bits;
      } else if (follows) {
        col.Changed |= col.Last ^ row.Bits;
      }
      col.Last = row.Bits;
      held = &row;
    }
  }
}

void ValueColumns(const IoHistory& history, int valueChannel, const ColumnGrid& grid,
                  std::vector<ValueColumn>& columns) {
  columns.assign(std::max(grid.Columns, 0), ValueColumn{});
  const ValueChannel channel = ValueChannelAt(valueChannel);
  const auto& rows = history.Rows(channel.group);
  std::size_t i = FirstAtOrAfter(rows, grid.From);
  // Once the rows run out, the remaining columns keep Reads 0.
  for (int c = 0; c < grid.Columns && i < rows.size(); ++c) {
    const double c1 = grid.From + (c + 1) * grid.MsPerColumn;
    ValueColumn& v = columns[c];
    for (; i < rows.size() && rows[i].At < c1; ++i) {
      const uint16_t x = rows[i].Values[channel.index];
      if (v.Reads++ == 0) {
        v.Min = v.Max = v.First = x;
        v.FirstAt = rows[i].At;
      }
      v.Min = std::min(v.Min, x);
      v.Max = std::max(v.Max, x);
      v.Last = x;
      v.LastAt = rows[i].At;
    }
  }
}
