#include "link/module_scan.h"
#include "link/port_setup.h"
#include "shell/events.h"

void Command6_Click(Tool& t) {
  MainWindow& w = t.Form1;
  w.timMscon.Disable();
  w.Timer1.Disable();
  w.DisTimer.Disable();
  t.PortBeforeDialog = t.Comm1.LastOpened();
  ClosePortIfOpen(t);
  // With the time-out stopped, a scan's last probe can no longer settle.
  ScanProbeSettled(t);
  w.Window.Visible = false;
  t.Form2.Window.Visible = true;
}

void Form2_Command1_Click(Tool& t) {
  const Calendar& picked = t.Form2.Calendar1;
  t.Form1.MadeDate.Text = t.System.ShortDate(picked.Year, picked.Month, picked.Day);
  // The dialog stays on screen until the switch-back tick.
  t.Form2.EndTimer.Enable();
}

void Form2_Command2_Click(Tool& t) { t.Form2.EndTimer.Enable(); }

void EndTimer_Timer(Tool& t) {
  MainWindow& w = t.Form1;
  t.Form2.Window.Visible = false;
  w.Window.Visible = true;
  w.timMscon.Disable();
  ScanProbeSettled(t);
  w.Timer1.Enable();
  w.DisTimer.Enable();
  // Back on the port and rate in use before the dialog opened (a network port stays
  // one), or, where nothing had been opened yet, on what the lists show: the port of
  // the last scan at 9600 would move the poll to another line or rate behind the
  // boxes' back, and a parameter write would go to a module there. The port is
  // neither closed nor opened here; the next request opens it.
  const PortInUse& before = t.PortBeforeDialog;
  if (before.Opened) {
    if (before.Number != 0) {
      t.Comm1.SetCommPort(before.Number);
    } else {
      t.Comm1.SetCommPortName(before.Name);
    }
    t.Comm1.SetSettings(before.Settings);
    t.Comm1.SetInputModeBinary();
  } else {
    ConfigurePortFromLists(t);
  }
  t.Form2.EndTimer.Disable();
}

// Closing the dialog through its frame leaves it as "取消" does, so the main
// window and polling come back.
void Form2_Close(Tool& t) { Form2_Command2_Click(t); }
