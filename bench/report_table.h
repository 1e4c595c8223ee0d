#pragma once
#include <iosfwd>
#include <string>
#include <vector>

// A table printed as Markdown with its columns padded, so that the same text
// reads well in a terminal and pastes into BENCHMARKS.md.
class ReportTable {
 public:
  explicit ReportTable(std::vector<std::string> headers) : headers_(std::move(headers)) {}
  void AddRow(std::vector<std::string> cells) { rows_.push_back(std::move(cells)); }
  void Print(std::ostream& out) const;

 private:
  std::vector<std::string> headers_;
  std::vector<std::vector<std::string>> rows_;
};

// A number with the given count of decimals ("0.123").
std::string Fixed(double value, int decimals);
