#include "link/wide_scan.h"

#include "link/module_scan.h"
#include "link/port_setup.h"
#include "link/scan_progress.h"
#include "link/request_builders.h"
#include "shell/events.h"
#include "shell/translation.h"

const char* const kWideScanEmptyText =
    TR_NOOP("Scan", "未扫描：请选择地址范围（1 到 255）、至少一种帧格式和一种波特率");

namespace {

// The port at a pass's rate, from the next open on, and the pass's two intervals.
void SetScanRate(Tool& t, int rateIndex) {
  t.Comm1.SetSettings(LineSettings(RateText(t, rateIndex)));
  t.Comm1.SetInputModeBinary();
  t.Form1.ScanModTimer.Interval = ScanTickMs(rateIndex);
  t.Form1.timMscon.Interval = ScanReplyTimeoutMs(rateIndex);
}

bool ChoiceIsScannable(const Tool& t, const WideScanChoice& choice) {
  if (choice.FirstAddress < 1 || choice.LastAddress > 255 || choice.FirstAddress > choice.LastAddress) return false;
  const ScanPlan plan = WideScanPlanFor(choice);
  if (ScanTotalTicks(plan) == 0) return false;
  for (int k : plan.Rates)
    if (RateText(t, k).empty()) return false;
  return true;
}

}  // namespace

ScanPlan WideScanPlanFor(const WideScanChoice& choice) {
  ScanPlan plan;
  plan.FirstAddress = choice.FirstAddress;
  plan.LastAddress = choice.LastAddress;
  plan.Ascii = choice.Ascii;
  plan.Rtu = choice.Rtu;
  plan.Rates = WideScanRateOrder(choice.Rates);
  return plan;
}

// The wide scan's start, in the order of 扫描模块's: the list emptied, the port closed
// and set to the first pass's rate, polling stopped, the intervals, the scan state.
void WideScanStart_Click(Tool& t) {
  MainWindow& w = t.Form1;
  if (!ChoiceIsScannable(t, t.WideScan)) {
    w.Text6.Text = Tr("Scan", kWideScanEmptyText);
    return;
  }
  const ScanPlan plan = WideScanPlanFor(t.WideScan);
  w.ModNO.Clear();
  ClosePortIfOpen(t);
  SelectPort(t, w.ComPort.ListIndex, w.ComPort.Text);
  t.ScanPortIndex = static_cast<int16_t>(w.ComPort.ListIndex);
  t.ScanPortText = w.ComPort.Text;
  w.Timer1.Disable();
  SetScanRate(t, plan.Rates.front());
  w.ScanModTimer.Enable();
  ModuleTableRecord& mt = t.ModuleTable;
  mt.ScanAddr = 0;
  mt.Current = 0;
  mt.Scanning = -1;
  t.ScanMode = 0;
  t.ScanProbeListed = false;
  BeginScanProgress(t, plan, true);
}

void WideScanTick(Tool& t) {
  ScanProgressRecord& p = t.ScanProgress;
  MainWindow& w = t.Form1;
  ModuleTableRecord& mt = t.ModuleTable;
  const int tick = p.Tick + 1;
  const ScanProbe probe = ScanProbeAt(p.Plan, tick);
  if (ScanRateChangesAt(p.Plan, tick)) {
    // The pass before has had its full tick for its last probe; a reply to it still
    // on the way would come at the old rate, so it goes with the port.
    ClosePortIfOpen(t);
    SetScanRate(t, probe.RateIndex);
  } else if (!t.Comm1.PortOpen()) {
    // Whoever closed the port (the date dialog, a failed adapter) may have left
    // other settings for its next open: the probe goes out at its pass's rate.
    t.Comm1.SetSettings(LineSettings(RateText(t, probe.RateIndex)));
  }
  NoteScanTick(t);
  t.ScanProbeListed = false;
  mt.Addr[mt.Current] = static_cast<int16_t>(probe.Address);
  mt.ScanAddr = static_cast<int16_t>(probe.Address);
  t.ScanMode = probe.Framing;
  mt.AsciiMode[mt.Current] = probe.Framing;
  if (probe.Sent) {
    const unsigned arms = w.timMscon.Arms;
    GetDeviceID(t);
    // The send step arms the time-out once the probe is on its way. A probe the port
    // would not take (the adapter gone) leaves the reason on the status line, and no
    // probe after it would go out either: the scan ends here rather than run through
    // its plan and claim to have finished.
    if (w.timMscon.Arms == arms) {
      EndWideScanPortLost(t);
      return;
    }
  }
  if (tick >= p.Total) {
    // As with 扫描模块, the scan stays on until its last probe has settled.
    w.ScanModTimer.Disable();
    ScanProbeSettled(t);
  }
}

void EndWideScanListFull(Tool& t) {
  t.Form1.ScanModTimer.Disable();
  t.ModuleTable.Scanning = 0;
  t.Form1.Text6.Text = Tr("Scan", kScanListFullText);
  EndScanProgress(t, ScanEnd::ListFull);
}

void EndWideScanPortLost(Tool& t) {
  t.Form1.ScanModTimer.Disable();
  t.ModuleTable.Scanning = 0;
  EndScanProgress(t, ScanEnd::PortLost, t.Form1.Text6.Text);
}

void EndWideScanForStart(Tool& t) {
  if (!t.ScanProgress.Wide || t.ModuleTable.Scanning != -1) return;
  t.Form1.ScanModTimer.Disable();
  t.ModuleTable.Scanning = 0;
  EndScanProgress(t, ScanEnd::Stopped);
}
