#pragma once
#include <string>
#include <vector>

#include "shell/tool.h"

// The modules a scan found as a CSV file, the byte-order mark first, then one line
// each after a line of column titles, as the traffic record saves its own: address,
// framing, rate, identity, version and the local time found. Fields as CsvField
// writes them.
std::string ScanResultsCsv(const std::vector<FoundModule>& found);
