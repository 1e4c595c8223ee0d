#include "link/module_scan.h"

#include "link/module_list.h"
#include "link/port_setup.h"
#include "link/scan_progress.h"
#include "link/wide_scan.h"
#include "link/request_builders.h"
#include "shell/events.h"
#include "shell/number_text.h"
#include "shell/placed_text.h"
#include "shell/translation.h"

const char* const kScanRateRefusedText = TR_NOOP("Scan", "未扫描：波特率须为 1200、2400、4800、9600、19200 或 38400");

namespace {

// The rate index of the scan, which the intervals are divided by: the selected
// entry, or the position of a typed rate that is one of the list's. -1 when the
// typed text is none of them.
int ScanRateIndex(const ComboBox& rate) {
  if (rate.ListIndex >= 0) return rate.ListIndex;
  for (int k = 0; k < rate.ListCount(); ++k)
    if (rate.Text == rate.List[k]) return k;
  return -1;
}

// An address as the list shows it: the digits without leading zeros; 0 gives none.
std::string AddressDigits(int16_t address) { return address == 0 ? std::string() : PlainDecimal(address); }

}  // namespace

void Command2_Click(Tool& t) {
  MainWindow& w = t.Form1;
  const int k = ScanRateIndex(w.CommRate);
  if (k < 0) {
    w.Text6.Text = Tr("Scan", kScanRateRefusedText);
    return;
  }
  w.ModNO.Clear();
  ClosePortIfOpen(t);
  ConfigurePortFromLists(t);
  t.ScanPortIndex = static_cast<int16_t>(w.ComPort.ListIndex);
  t.ScanPortText = w.ComPort.Text;
  w.Timer1.Disable();
  w.ScanModTimer.Interval = IntervalFor(800, k);
  w.timMscon.Interval = IntervalFor(600, k);
  w.ScanModTimer.Enable();
  ModuleTableRecord& mt = t.ModuleTable;
  mt.ScanAddr = 0;
  mt.Current = 0;
  mt.Scanning = -1;
  t.ScanMode = 0;
  t.ScanProbeListed = false;
  BeginScanProgress(t, ClassicScanPlan(k), false);
}

// Each address is probed on two ticks, ASCII first, then RTU; the probe slot takes
// the address before it advances.
void ScanModTimer_Timer(Tool& t) {
  if (t.ScanProgress.Wide) {
    WideScanTick(t);
    return;
  }
  ModuleTableRecord& mt = t.ModuleTable;
  MainWindow& w = t.Form1;
  NoteScanTick(t);
  t.ScanProbeListed = false;
  mt.Addr[mt.Current] = mt.ScanAddr;
  if (t.ScanMode == -1) {
    t.ScanMode = 0;
    ++mt.ScanAddr;
  } else {
    t.ScanMode = -1;
  }
  mt.AsciiMode[mt.Current] = t.ScanMode;
  if (mt.Addr[mt.Current] != 0) GetDeviceID(t);
  if (mt.ScanAddr > 255) {
    // The RTU probe of 255 still goes out: the scan stays on until its reply or
    // time-out has been handled, so a module answering it is found. The timer stops
    // after the send, whose settling of the probe before it must not end the scan.
    w.ScanModTimer.Disable();
    ScanProbeSettled(t);
  }
}

// The scan's last probe has settled once no exchange is pending: its reply or its
// time-out has been handled, another send has taken the line, the time-out was
// stopped (the date dialog), or the probe never went out.
void ScanProbeSettled(Tool& t) {
  ModuleTableRecord& mt = t.ModuleTable;
  const MainWindow& w = t.Form1;
  const ScanProgressRecord& p = t.ScanProgress;
  const bool lastProbeOut = p.Wide ? p.Tick >= p.Total : mt.ScanAddr > 255;
  if (mt.Scanning == -1 && lastProbeOut && !w.ScanModTimer.Enabled && !w.timMscon.Enabled) {
    mt.Scanning = 0;
    EndScanProgress(t, ScanEnd::Finished);
  }
}

void AddFoundModule(Tool& t, const std::string& identity, const std::string& version, int station) {
  ModuleTableRecord& mt = t.ModuleTable;
  MainWindow& w = t.Form1;
  if (mt.Scanning != -1 || identity != "VANTROKORVEX88") return;
  // The module is the station its reply names. A reply naming another station than
  // the one probed is taken only as the late reply to the probe before in its framing
  // and pass (it came after that probe's time-out, into the next probe): it lists that
  // station, once. Any other is no module's (a device answering for another station,
  // a frame spoilt in its address): nothing is listed for it.
  if (station == 0 || station > 255) return;  // no module answers from the broadcast address
  if (station > 0 && station != mt.Addr[mt.Current]) {
    const Tool::ScanProbeRecord& before = t.ScanProbeBefore[t.ScanMode != 0 ? 1 : 0];
    if (before.Address != station || before.RateIndex != t.ScanProgress.RateIndex) return;
    for (const FoundModule& f : t.FoundModules)
      if (f.Address == station && f.AsciiMode == t.ScanMode && f.RateIndex == t.ScanProgress.RateIndex) return;
    mt.Addr[mt.Current] = static_cast<int16_t>(station);
  }
  // A module that answers a probe twice (or a second device answering with it) raises
  // the receive event twice: the probe has its entry already. The slot after it must
  // stay in the table for the next probe.
  if (t.ScanProbeListed || mt.Current + 1 >= kModuleSlots) return;
  const ScanProgressRecord& p = t.ScanProgress;
  // The list is full: a wide scan ends as it fills it, so this is a reply that was
  // still on its way; it has no slot to go to.
  if (p.Wide && w.ModNO.ListCount() >= kScanListLimit) return;
  const std::string digits = AddressDigits(mt.Addr[mt.Current]);
  const int entry = w.ModNO.ListCount();
  const FoundModule found{mt.Addr[mt.Current], t.ScanMode, p.RateIndex, p.Rate, identity, version,
                          t.System.Now(), p.Wide};
  // The wide scan names the rate the module answered at; 扫描模块 scans one rate.
  w.ModNO.AddItem(ModuleEntryCaption(found));
  // The slot keeps the framing in which the module answered.
  mt.AsciiMode[mt.Current] = t.ScanMode;
  // Entry k describes slot k. The probe slot is that slot unless Start moved the slot
  // in use during the scan; then the new entry's own slot takes the module too, so
  // that the entry is selected and Start polls it.
  if (entry != mt.Current && entry < kModuleSlots) {
    mt.Addr[entry] = mt.Addr[mt.Current];
    mt.AsciiMode[entry] = t.ScanMode;
  }
  w.ModNO.Select(entry);
  w.Text6.Text = Placed(Tr("Scan", "找到模块地址为:%1"), {digits});
  t.FoundModules.push_back(found);
  NoteScanFound(t);
  t.ScanProbeListed = true;
  ++mt.Current;
  if (p.Wide && w.ModNO.ListCount() >= kScanListLimit) EndWideScanListFull(t);
}

void ModNO_Click(Tool& t) {
  MainWindow& w = t.Form1;
  const int entry = w.ModNO.ListIndex;
  if (entry < 0 || entry >= static_cast<int>(t.FoundModules.size())) return;
  const FoundModule& found = t.FoundModules[entry];
  // The slot and its framing are the entry's already; Start takes the rate from the list.
  if (found.ListedWithRate) w.CommRate.Select(found.RateIndex);
}

void ModNO_Change(Tool& t) {
  MainWindow& w = t.Form1;
  // Typing into the list's edit field leaves no entry selected: no slot to switch to.
  if (w.ModNO.ListIndex < 0 || w.ModNO.ListIndex >= kModuleSlots) return;
  ModuleTableRecord& mt = t.ModuleTable;
  mt.Current = static_cast<int16_t>(w.ModNO.ListIndex);
  w.Address.Text = PlainDecimal(mt.Addr[mt.Current]);
}
