/*
 * Turns the ComPort and CommRate boxes into settings on Comm1. PortChoiceOf maps a list index or a
 * typed text to a number or a name, SelectPort applies that choice, and ConfigurePortFromLists
 * adds the rate, ",N,8,1" and binary input without opening the port.
 */
#include "link/port_setup.h"

#include <cmath>

void SelectPort(Tool& t, int comPortIndex, const std::string& typed) {
  const PortChoice choice = PortChoiceOf(t.Form1.ComPort, comPortIndex, typed);
  if (choice.Number != 0) {
    t.Comm1.SetCommPort(choice.Number);
  } else {
    t.Comm1.SetCommPortName(choice.Name);
  }
}

PortChoice PortChoiceOf(const ComboBox& box, int comPortIndex, const std::string& typed) {
  // A typed text that is an entry of the list ("COM2") means that entry.
  if (comPortIndex == -1) comPortIndex = box.IndexOf(typed);
  if (comPortIndex >= 0 && comPortIndex < 4) return {comPortIndex + 1, {}};
  if (comPortIndex >= 4 && comPortIndex < box.ListCount()) return {0, box.List[comPortIndex]};
  return {0, typed};
}

void ConfigurePortFromLists(Tool& t) {
  SelectPort(t, t.Form1.ComPort.ListIndex, t.Form1.ComPort.Text);
  t.Comm1.SetSettings(LineSettings(t.Form1.CommRate.Text));
  t.Comm1.SetInputModeBinary();
}

std::string LineSettings(const std::string& rate) { return rate + ",N,8,1"; }

int IntervalFor(int numerator, int rateIndex) {
  // For example, 800 with rate index 2 gives 800 / 3 = 266.67, which rounds to 267; 600 with index
  // 3 gives 150.
  return static_cast<int>(std::nearbyint(static_cast<double>(numerator) / (rateIndex + 1)));
}

void ClosePortIfOpen(Tool& t) {
  if (t.Comm1.PortOpen()) t.Comm1.Close();
}
