#include "shell/startup.h"

#include <algorithm>
#include <cstdio>

#include "link/port_setup.h"
#include "shell/events.h"
#include "shell/placed_text.h"
#include "shell/translation.h"

const char* const kLineRates[kLineRateCount] = {"1200", "2400", "4800", "9600", "19200", "38400"};

namespace {
constexpr int kEndTimerInterval = 300;
}  // namespace

void InitialComboBox(Tool& t) {
  MainWindow& w = t.Form1;
  for (const char* port : {"COM1", "COM2", "COM3", "COM4"}) w.ComPort.AddItem(port);
  for (const char* rate : kLineRates) w.Baud.AddItem(rate);
  for (const char* rate : kLineRates) w.CommRate.AddItem(rate);
}

void DevicesListed(Tool& t, const std::vector<std::string>& devices) {
  ComboBox& box = t.Form1.ComPort;
  for (const std::string& device : devices)
    if (box.IndexOf(device) == -1) box.AddItem(device);
  // A device that stood typed in the box, as the port kept from the last run does
  // until its device is listed, becomes its entry: the port opened is the same.
  if (box.ListIndex == -1 && std::find(devices.begin(), devices.end(), box.Text) != devices.end())
    box.Select(box.IndexOf(box.Text));
}

std::string ClockText(const DateTime& now) {
  const auto field = [](const char* format, int value) {
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return std::string(text);
  };
  return Placed(Tr("Shell", "%1年%2月%3日    %4:%5:%6"),
                {field("%04d", now.Year), field("%02d", now.Month), field("%02d", now.Day), field("%02d", now.Hour),
                 field("%02d", now.Minute), field("%02d", now.Second)});
}

void Form1_Load(Tool& t) {
  MainWindow& w = t.Form1;
  // The date dialog is created hidden; creating it starts its one-shot timer,
  // whose tick switches to the main window once and enables polling.
  t.Form2.Window.Visible = false;
  t.Form2.EndTimer.Interval = kEndTimerInterval;
  t.Form2.EndTimer.Enable();

  w.timMscon.Disable();
  w.ScanModTimer.Disable();
  w.Timer1.Disable();

  InitialComboBox(t);

  w.ComPort.Select(0);
  w.CommRate.Select(3);

  ConfigurePortFromLists(t);

  // The poll period is fixed here for the whole run, whatever rate is picked later.
  w.Timer1.Interval = IntervalFor(800, w.CommRate.ListIndex);
  w.timMscon.Interval = IntervalFor(600, w.CommRate.ListIndex);

  t.ModuleTable.Scanning = 0;
}

void DisTimer_Timer(Tool& t) { t.Form1.NowDis.Caption = ClockText(t.System.Now()); }

void Command5_Click(Tool& t) {
  t.System.Beep();
  t.System.End();
}

// Typing an address changes nothing until Start or the parameter write reads it.
void Address_Change(Tool&) {}

// Closing the main window through its frame ends the tool like "结束", without the beep.
void Form1_Close(Tool& t) { t.System.End(); }
