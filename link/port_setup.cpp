#include "link/port_setup.h"

#include <cmath>

void SelectPort(Tool& t, int comPortIndex, const std::string& typed) {
  const ComboBox& box = t.Form1.ComPort;
  // A typed text that is an entry of the list ("COM2") means that entry.
  if (comPortIndex == -1) comPortIndex = box.IndexOf(typed);
  if (comPortIndex >= 0 && comPortIndex < 4) {
    t.Comm1.SetCommPort(comPortIndex + 1);
  } else if (comPortIndex >= 4 && comPortIndex < box.ListCount()) {
    t.Comm1.SetCommPortName(box.List[comPortIndex]);
  } else {
    t.Comm1.SetCommPortName(typed);
  }
}

void ConfigurePortFromLists(Tool& t) {
  SelectPort(t, t.Form1.ComPort.ListIndex, t.Form1.ComPort.Text);
  t.Comm1.SetSettings(LineSettings(t.Form1.CommRate.Text));
  t.Comm1.SetInputModeBinary();
}

std::string LineSettings(const std::string& rate) { return rate + ",N,8,1"; }

int IntervalFor(int numerator, int rateIndex) {
  return static_cast<int>(std::nearbyint(static_cast<double>(numerator) / (rateIndex + 1)));
}

void ClosePortIfOpen(Tool& t) {
  if (t.Comm1.PortOpen()) t.Comm1.Close();
}
