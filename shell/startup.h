#pragma once
#include <string>
#include <vector>

#include "shell/tool.h"

// The line rates of the rate lists, by index: the module's rate index names one of these.
constexpr int kLineRateCount = 6;
extern const char* const kLineRates[kLineRateCount];

// Appends the fixed entries to ComPort, Baud and CommRate.
void InitialComboBox(Tool& t);

// The serial devices present (USB adapters and the like), listed after the window
// is on the screen: they follow the four numbered ports in ComPort.
void DevicesListed(Tool& t, const std::vector<std::string>& devices);

// The clock line's text: "yyyy年mm月dd日    hh:mm:ss".
std::string ClockText(const DateTime& now);
