#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "history/io_history.h"

// A view's time axis cut into pixel columns of equal length: column c covers
// [From + c·MsPerColumn, From + (c+1)·MsPerColumn), in ms from the history's start
// (From may be negative, before the first read).
struct ColumnGrid {
  double From = 0;
  double MsPerColumn = 1;
  int Columns = 0;
};

// What one pixel column of a group's traces shows, for every bit of the group at
// once: the levels where the column starts and ends and the bits that changed in
// between (a pulse shorter than the column shows as a change with equal ends).
// A column where no read holds (before the first, after the newest, or in a
// silence longer than IoHistory::kStaleMs) is not known.
struct BitColumn {
  bool Known = false;
  uint32_t First = 0;
  uint32_t Last = 0;
  uint32_t Changed = 0;
};
// Written into `columns` (resized to the grid), so that a view can keep one buffer.
void BitColumns(const IoHistory& history, BitGroup group, const ColumnGrid& grid, std::vector<BitColumn>& columns);

// The reads of one value within one pixel column: their range, the first and the
// last, and when those were read. A column without reads has Reads 0.
struct ValueColumn {
  int Reads = 0;
  uint16_t Min = 0, Max = 0, First = 0, Last = 0;
  uint32_t FirstAt = 0, LastAt = 0;
};
void ValueColumns(const IoHistory& history, int valueChannel, const ColumnGrid& grid,
                  std::vector<ValueColumn>& columns);
