#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "link/line_poll.h"
#include "link/line_stats.h"

// The overview's table as text: one row a module of the line, its columns as the
// window shows them and as its CSV holds them.
enum LineColumn {
  kColAddress,
  kColFraming,
  kColRate,
  kColIdentity,
  kColState,
  kColInputs,
  kColOutputs,
  kColReplies,
  kColTimeOuts,
  kColFailedChecks,
  kColLastMs,
  kColMeanMs,
  kColMaxMs,
  kColSinceReply,
  kLineColumns
};

std::string LineColumnTitle(int column);
// A cell as text; nowMs is the services' monotonic clock. The lamps' columns are the
// bits in order, "1" on and "0" off (input 1 first); empty before the first image read.
std::string LineCellText(const LineModuleRecord& r, const ExchangeFigures& f, int column, int64_t nowMs);
// What a column sorts by: numbers as numbers, texts by their first bytes.
double LineCellOrder(const LineModuleRecord& r, const ExchangeFigures& f, int column, int64_t nowMs);
// The whole table as CSV (with the byte-order mark), one line a module.
std::string LineTableCsv(const std::vector<LineModuleRecord>& records, const LineStats& stats, int64_t nowMs);
// The station key of a module of the line.
inline StationKey StationOf(const LineModule& m) { return {m.Address, m.AsciiMode != 0}; }
