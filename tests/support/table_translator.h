#pragma once
#include <map>
#include <string>
#include <utility>

// A test's translation: (context, source) to its words.
using TranslationTable = std::map<std::pair<std::string, std::string>, std::string>;

// Answers as Qt's translator does: the table's words if it has the text, else the
// source, with %n filled in.
inline std::string TranslateBy(const TranslationTable& table, const char* context, const char* source, int n) {
  const auto found = table.find({context, source});
  std::string text = found != table.end() ? found->second : source;
  for (auto at = text.find("%n"); n >= 0 && at != std::string::npos; at = text.find("%n"))
    text.replace(at, 2, std::to_string(n));
  return text;
}
