#pragma once
#include <string>
#include <vector>

#include "shell/tool.h"

// The modules a scan found as CSV, one line each after a line of column titles, as
// the traffic record saves its own: address, framing, rate, identity, version and the
// local time found. A field with a comma, quote or line end is quoted.
std::string ScanResultsCsv(const std::vector<FoundModule>& found);
