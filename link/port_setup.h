#pragma once
#include <string>

#include "shell/tool.h"

// The port choice of the ComPort box by list index: entries 0..3 are COM1..COM4,
// later entries are devices listed by name, and -1 means the typed text, which names
// a device unless it is an entry of the list.
void SelectPort(Tool& t, int comPortIndex, const std::string& typed);

// What SelectPort chooses: COM1..COM4 by number (1..4), else a device or a network
// port by name (Number 0).
struct PortChoice {
  int Number = 0;
  std::string Name;
};
PortChoice PortChoiceOf(const ComboBox& box, int comPortIndex, const std::string& typed);

// Port set-up of Start and the scan start: port from ComPort, settings from the
// CommRate text followed by ",N,8,1", binary input. The port is not opened.
void ConfigurePortFromLists(Tool& t);

// Line settings text for a rate text.
std::string LineSettings(const std::string& rate);

// 800 / (k + 1) and the like: the quotient rounded to the nearest whole number, ties to even.
int IntervalFor(int numerator, int rateIndex);

// Closes the port if it is open.
void ClosePortIfOpen(Tool& t);
