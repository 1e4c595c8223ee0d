#pragma once
#include <string>

// A field of a comma-separated line: as it stands, or in double quotes (its own
// quotes doubled) when it holds a comma, a quote or a line end.
std::string CsvField(const std::string& text);
