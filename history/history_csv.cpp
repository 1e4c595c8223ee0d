/*
 * Writes a history's reads as CSV by merging the groups' rows in time order. Each group has a
 * Cursor on its deque, which must be sorted by At. Each pass takes the earliest next row of any
 * group up to `to`, moves every cursor past that moment, and writes one line from what each group
 * then holds.
 */
#include "history/history_csv.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "history/time_text.h"
#include "shell/csv_text.h"

namespace {

// Where each group stands while the moments go by: the count of its rows read at
// or before the moment being written.
template <class Rows>
struct Cursor {
  const Rows* rows;
  std::size_t next;

  // Steps over every row at or before `at`, so groups read in the same ms share one line.
  void MoveTo(uint32_t at) {
    while (next < rows->size() && (*rows)[next].At <= at) ++next;
  }
  // The read in force at `at`, unless it is stale.
  const typename Rows::value_type* Held(uint32_t at) const {
    if (next == 0) return nullptr;
    const auto& row = (*rows)[next - 1];
    // This never underflows, because MoveTo has left behind `next` only rows at or before `at`.
    return at - row.At <= IoHistory::kStaleMs ? &row : nullptr;
  }
  bool NextBefore(uint32_t to, uint32_t* at) const {
    if (next >= rows->size() || (*rows)[next].At > to) return false;
    *at = std::min(*at, (*rows)[next].At);
    return true;
  }
};

template <class Rows>
Cursor<Rows> Start(const Rows& rows, uint32_t from) {
  // Finds the first row at or after `from`.
  const auto first =
      std::lower_bound(rows.begin(), rows.end(), from, [](const auto& row, uint32_t t) { return row.At < t; });
  return {&rows, static_cast<std::size_t>(first - rows.begin())};
}

}  // namespace

void WriteHistoryCsv(std::ostream& out, const IoHistory& history, uint32_t from, uint32_t to) {
  out << kUtf8Bom << "time,seconds";
  for (int c = 0; c < kBitChannels; ++c) out << ',' << BitChannelKey(c);
  for (int c = 0; c < kValueChannels; ++c) out << ',' << ValueChannelKey(c);
  out << "\r\n";

  // One cursor per group, indexed by the group's number as BitChannelAt gives it.
  std::array<Cursor<std::deque<BitRow>>, kBitGroups> bits;
  for (int g = 0; g < kBitGroups; ++g) bits[g] = Start(history.Rows(static_cast<BitGroup>(g)), from);
  std::array<Cursor<std::deque<ValueRow>>, kValueGroups> values;
  for (int g = 0; g < kValueGroups; ++g) values[g] = Start(history.Rows(static_cast<ValueGroup>(g)), from);

  std::string line;
  for (;;) {
    uint32_t at = UINT32_MAX;
    bool any = false;
    // The call comes before `|| any` so that every cursor gets to lower `at`.
    for (const auto& c : bits) any = c.NextBefore(to, &at) || any;
    for (const auto& c : values) any = c.NextBefore(to, &at) || any;
    if (!any) break;
    for (auto& c : bits) c.MoveTo(at);
    for (auto& c : values) c.MoveTo(at);

    char seconds[32];
    // at = 61250 gives 61.250.
    std::snprintf(seconds, sizeof seconds, "%u.%03u", at / 1000, at % 1000);
    line = LocalTimeText(history.StartUtcMs() + at, history.OffsetMinutes(), TimeFormat::DateTimeMs);
    line += ',';
    line += seconds;
    for (int c = 0; c < kBitChannels; ++c) {
      const BitChannel ch = BitChannelAt(c);
      const BitRow* row = bits[static_cast<int>(ch.group)].Held(at);
      line += ',';
      // A missing or stale read leaves the cell empty.
      if (row != nullptr) line += ((row->Bits >> ch.bit) & 1u) != 0 ? '1' : '0';
    }
    for (int c = 0; c < kValueChannels; ++c) {
      const ValueChannel ch = ValueChannelAt(c);
      const ValueRow* row = values[static_cast<int>(ch.group)].Held(at);
      line += ',';
      if (row != nullptr) line += std::to_string(row->Values[ch.index]);
    }
    line += "\r\n";
    out << line;
  }
}
