#pragma once
#include <string>

// Every CSV file the tool writes starts with the UTF-8 byte-order mark, so that a
// spreadsheet program takes its Chinese as UTF-8.
inline constexpr const char* kUtf8Bom = "\xEF\xBB\xBF";

// A field of a comma-separated line: as it stands, or in double quotes (its own
// quotes doubled) when it holds a comma, a quote or a line end. A field that a
// spreadsheet would take for a formula (it starts with =, +, -, @, a tab or a CR: an
// ASCII reply's characters, a module's version) gets a leading apostrophe, so that it
// stays text; a plain number such as -5 stays the number it is.
std::string CsvField(const std::string& text);
