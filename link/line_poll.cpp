#include "link/line_poll.h"

#include <algorithm>

#include "frame/unframe.h"
#include "link/module_list.h"
#include "link/port_setup.h"
#include "link/request_builders.h"
#include "shell/events.h"

int LineRateOf(int rateIndex) { return 1200 << std::clamp(rateIndex, 0, kRateCount - 1); }

int LineReplyTimeoutMs(int rateIndex) { return ScanReplyTimeoutMs(rateIndex); }

std::vector<LineModule> LineModulesOf(const std::vector<FoundModule>& found, const std::vector<LineModule>& added) {
  std::vector<LineModule> line;
  for (const FoundModule& f : found) {
    if (f.Address < 1 || f.Address > 255) continue;
    LineModule m{f.Address, f.AsciiMode, f.Rate.empty() ? kDefaultRateIndex : f.RateIndex, f.Identity, false};
    if (std::find(line.begin(), line.end(), m) == line.end()) line.push_back(m);
  }
  for (LineModule m : added) {
    m.Added = true;
    if (std::find(line.begin(), line.end(), m) == line.end()) line.push_back(m);
  }
  return line;
}

void LinePoll::SetModules(const std::vector<LineModule>& modules) {
  std::vector<LineModuleRecord> next;
  for (const LineModule& m : modules) {
    auto it = std::find_if(records_.begin(), records_.end(), [&](const auto& r) { return r.Module == m; });
    LineModuleRecord r = it == records_.end() ? LineModuleRecord{} : *it;
    r.Module = m;
    Refresh(r);
    next.push_back(r);
  }
  records_ = std::move(next);
  cursor_ = 0;
  step_ = 0;
  // A reply still to come is for a module of the old list: it counts for none.
  out_ = false;
}

void LinePoll::Start() {
  if (running_) return;
  // The main window's poll of its module goes on when the line is given back.
  resumeWindow_ = t_.Form1.Timer1.Enabled && t_.Link.Watching;
  // Stop as the main window's 停止 does: its poll timer and any scan.
  Command3_Click(t_);
  // The port the main window's lists name; each module's rate is set as it is visited.
  ClosePortIfOpen(t_);
  ConfigurePortFromLists(t_);
  savedCurrent_ = t_.ModuleTable.Current;
  savedTimeout_ = t_.Form1.timMscon.Interval;
  // The status bar's link state speaks of the main window's polled module. The
  // image's observer (the trend's history) stays: each reply is recorded as the
  // module's in the line's slot, in a record of its own.
  t_.Link.Watching = false;
  t_.Link.LineTaken = true;
  running_ = true;
  out_ = false;
  cursor_ = 0;
  step_ = 0;
  rateIndex_ = -1;
  passStartMs_ = t_.System.MonotonicMs();
  lastPassMs_ = -1;
}

void LinePoll::Release() {
  t_.Link.LineTaken = false;
  running_ = false;
  out_ = false;
}

bool LinePoll::EndIfTakenBack() {
  if (!running_ || !TakenBack()) return false;
  Release();
  return true;
}

void LinePoll::Stop(bool resumeWindow) {
  if (!running_) return;
  if (EndIfTakenBack()) return;  // 运行 or a scan has set the line up itself
  Release();
  t_.ModuleTable.Current = savedCurrent_;
  t_.Form1.timMscon.Interval = savedTimeout_;
  if (rateIndex_ >= 0) {
    ClosePortIfOpen(t_);
    ConfigurePortFromLists(t_);
  }
  // The main window polled its module before the line was taken: it polls it again.
  if (resumeWindow && resumeWindow_) Start_Click(t_);
}

// The main window's 运行 (its poll timer running for a polled module) or a scan. The
// poll timer switched on by the date dialog's return, with no module polled, is not.
bool LinePoll::TakenBack() const {
  return (t_.Form1.Timer1.Enabled && t_.Link.Watching) || t_.ModuleTable.Scanning != 0 || t_.ScanProgress.Running;
}

void LinePoll::Step() {
  if (!running_ || EndIfTakenBack()) return;
  // The line is the overview's: the main window's poll timer, switched on again by the
  // start-up or the date dialog's return, stays off.
  t_.Form1.Timer1.Disable();
  // One request on the line at a time: its reply or time-out comes first.
  if (records_.empty() || t_.Form1.timMscon.Enabled) return;
  const LineModule& m = records_[cursor_].Module;
  ModuleTableRecord& mt = t_.ModuleTable;
  mt.Addr[kLineSlot] = static_cast<int16_t>(m.Address);
  mt.AsciiMode[kLineSlot] = m.AsciiMode;
  mt.Current = kLineSlot;
  if (m.RateIndex != rateIndex_) {
    // The port takes a new rate when it opens again; the next send opens it.
    ClosePortIfOpen(t_);
    t_.Comm1.SetSettings(LineSettings(std::to_string(LineRateOf(m.RateIndex))));
    t_.Comm1.SetInputModeBinary();
    t_.Form1.timMscon.Interval = LineReplyTimeoutMs(m.RateIndex);
    rateIndex_ = m.RateIndex;
  }
  out_ = true;
  if (step_ == 0)
    GetALLDVALUE(t_);
  else if (step_ == 1)
    GetModState(t_);
  else
    GetDeviceID(t_);
  // A port that would not open or write sent nothing and armed no time-out: the
  // module's visit ends, and the next Step tries the next module.
  if (!t_.Form1.timMscon.Enabled) {
    out_ = false;
    NextModule();
  }
}

void LinePoll::NextModule() {
  step_ = 0;
  if (++cursor_ >= static_cast<int>(records_.size())) {
    cursor_ = 0;
    ++cycles_;
    PassEnded();
  }
}

// Every pass is timed as it ends: a window that reads the figure now and then sees
// the last pass's time however many passes ended in between.
void LinePoll::PassEnded() {
  const int64_t now = t_.System.MonotonicMs();
  lastPassMs_ = now - passStartMs_;
  passStartMs_ = now;
}

// The main window's first request after its 运行 ends the line's poll before its reply comes.
void LinePoll::RequestWritten(const std::vector<uint8_t>&, bool, int) { EndIfTakenBack(); }

void LinePoll::Settled() {
  out_ = false;
  if (OnDue) OnDue();
}

namespace {

// The visit's last request: the state read, or the identity read for a module added
// by hand whose identity no reply has told yet.
int LastStep(const LineModuleRecord& r) { return r.Module.Added && r.Module.Identity.empty() && !r.Silent ? 2 : 1; }

}  // namespace

// The record's view of its module: the module's image as every exchange with it left
// it, the line's and the main window's alike.
void LinePoll::Refresh(LineModuleRecord& r) const {
  const ModuleImage* image = t_.Images.Find({r.Module.Address, r.Module.AsciiMode != 0});
  if (image == nullptr) return;
  r.Image = *image;
  r.ImageKnown = image->Known(ImagePart::BitImage);
  r.Di = image->Di;
  r.Do = image->Do;
  r.StateKnown = image->Known(ImagePart::RunState);
  r.RunState = image->RunState;
  r.LastReplyMs = image->LastReplyMs;
  if (!image->Identity.empty() && r.Module.Identity.empty()) r.Module.Identity = image->Identity;
}

void LinePoll::RefreshStation(const RequestKey& request, bool ascii) {
  if (!request.Known) return;
  for (LineModuleRecord& r : records_)
    if (r.Module.Address == request.Address && (r.Module.AsciiMode != 0) == ascii) Refresh(r);
}

void LinePoll::ReplyRead(const std::vector<uint8_t>& read, int counted, bool ascii, bool checkPassed) {
  // The main window's exchanges with a listed module count in its row as well.
  RefreshStation(t_.LastRequest, ascii);
  if (!out_ || !running_ || EndIfTakenBack()) return;
  LineModuleRecord& r = records_[cursor_];
  // Only a reply that answers the request out is the module's: a frame of another
  // station, a late reply to the request before or one of another function is not.
  const ReplyFit fit = checkPassed ? FitOf(t_.LastRequest, Unframe(read, counted, ascii).Pdu) : ReplyFit::Short;
  if (fit == ReplyFit::Answers || fit == ReplyFit::Refused) {
    r.Health.Replied(t_.System.WallClock());
    r.Silent = false;
  }
  // A reply that failed its check still came: the module is there; its next request
  // follows. A module the user added is asked for its identity once it answers, until
  // the identity is known.
  if (++step_ > LastStep(r)) NextModule();
  Settled();
}

void LinePoll::ReplyTimedOut(const std::vector<uint8_t>&, bool) {
  if (!out_ || !running_ || EndIfTakenBack()) return;
  LineModuleRecord& r = records_[cursor_];
  r.Health.TimedOut(t_.System.WallClock());
  r.Silent = true;
  // A silent module costs one time-out a visit: its other request waits for the next.
  NextModule();
  Settled();
}

void PollInMainWindow(Tool& t, const LineModule& module) {
  MainWindow& w = t.Form1;
  int entry = -1;
  for (int k = 0; k < static_cast<int>(t.FoundModules.size()) && k < w.ModNO.ListCount(); ++k) {
    const FoundModule& f = t.FoundModules[k];
    if (f.Address == module.Address && f.AsciiMode == module.AsciiMode) {
      entry = k;
      break;
    }
  }
  if (entry >= 0) {
    w.ModNO.Select(entry);
    ModNO_Change(t);
  } else {
    w.ModNO.ListIndex = -1;
    w.ModNO.Text = TypedModuleText({module.Address, module.AsciiMode});
  }
  w.CommRate.Select(module.RateIndex);
  Start_Click(t);
}
