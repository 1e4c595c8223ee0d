#pragma once
#include <string>
#include <vector>

#include "shell/tool.h"

// The modules a scan found as CSV (RFC 4180: a header line, CRLF line ends, a field
// with a comma, quote or line end quoted): address, framing, rate, identity, version,
// time found.
std::string ScanResultsCsv(const std::vector<FoundModule>& found);
