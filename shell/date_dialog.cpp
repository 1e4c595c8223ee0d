#include "link/module_scan.h"
#include "link/port_setup.h"
#include "shell/events.h"

void Command6_Click(Tool& t) {
  MainWindow& w = t.Form1;
  w.timMscon.Disable();
  w.Timer1.Disable();
  w.DisTimer.Disable();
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
  // Back on the port of the last scan at 9600, whatever the lists show; the port is
  // neither closed nor opened here, the next request opens it. Port list entries 0
  // to 3 are COM1 to COM4, so this is port ScanPortIndex + 1; a scan on a typed
  // device returns to that device.
  SelectPort(t, t.ScanPortIndex, t.ScanPortText);
  t.Comm1.SetSettings(LineSettings("9600"));
  t.Comm1.SetInputModeBinary();
  t.Form2.EndTimer.Disable();
}

// Closing the dialog through its frame leaves it as "取消" does, so the main
// window and polling come back.
void Form2_Close(Tool& t) { Form2_Command2_Click(t); }
