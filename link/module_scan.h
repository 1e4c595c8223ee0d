#pragma once
#include <string>

#include "shell/tool.h"

// The found step of the scan, given the 14-character identity text of a reply, the
// module's version as the identity line shows it ("1.0") and the station its reply
// names (-1: the address probed).
void AddFoundModule(Tool& t, const std::string& identity, const std::string& version = "", int station = -1);

// Called when an exchange has ended, by a receive or by the time-out: the scan
// learns that its last probe has been answered or given up.
void ScanProbeSettled(Tool& t);

// Status text for a scan asked for at a line rate that is none of the list's.
extern const char* const kScanRateRefusedText;
