#pragma once
#include <cstdint>
#include <ostream>

#include "history/io_history.h"

// Writes the reads at from..to (ms from the history's start) as CSV in UTF-8, with a
// byte-order mark so that spreadsheet programs take it as UTF-8. Header: time,
// seconds, then every bit and every value by its regular name (BitChannelKey,
// ValueChannelKey), the name korvex88-cli gives the same item, so that a script finds
// its column. One line for each moment at which a group was read: the local time with
// ms, the seconds since the history's start, and every bit (0 or 1) and value as known
// then, that is as its group was last read; empty where it was not read yet or the
// read is older than IoHistory::kStaleMs.
void WriteHistoryCsv(std::ostream& out, const IoHistory& history, uint32_t from = 0, uint32_t to = UINT32_MAX);
