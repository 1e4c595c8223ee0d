#pragma once
#include <string>

#include "shell/tool.h"

// Appends the fixed entries to ComPort, Baud and CommRate.
void InitialComboBox(Tool& t);

// The clock line's text: "yyyy年mm月dd日    hh:mm:ss".
std::string ClockText(const DateTime& now);
