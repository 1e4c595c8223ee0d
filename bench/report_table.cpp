/*
 * Renders a ReportTable as a Markdown pipe table. Print first widens each column to its longest
 * header or cell, counted in shown characters, then writes the header, a dash rule and each row
 * padded to those widths.
 */
#include "bench/report_table.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace {

// Columns are padded by characters shown, so a "µ" or "≤" counts as one.
size_t Shown(const std::string& text) {
  // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so the two bytes of "µ"
  // count as 1.
  return static_cast<size_t>(std::count_if(text.begin(), text.end(),
                                           [](char c) { return (c & 0xC0) != 0x80; }));
}

}  // namespace

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

void ReportTable::Print(std::ostream& out) const {
  // Every column is at least 3 wide, even when all its cells are empty.
  std::vector<size_t> width(headers_.size(), 3);
  auto widen = [&](const std::vector<std::string>& row) {
    // Cells beyond the header count are ignored, and rows short of cells print blanks.
    for (size_t i = 0; i < row.size() && i < width.size(); ++i)
      width[i] = std::max(width[i], Shown(row[i]));
  };
  widen(headers_);
  for (const auto& row : rows_) widen(row);

  auto line = [&](const std::vector<std::string>& row) {
    out << '|';
    for (size_t i = 0; i < width.size(); ++i) {
      const std::string cell = i < row.size() ? row[i] : "";
      out << ' ' << cell << std::string(width[i] - Shown(cell), ' ') << " |";
    }
    out << '\n';
  };
  line(headers_);
  out << '|';
  for (size_t w : width) out << std::string(w + 2, '-') << '|';
  out << '\n';
  for (const auto& row : rows_) line(row);
}
