#include "cli/cli_session.h"

#include <algorithm>

#include "link/scan_plan.h"
#include "shell/events.h"
#include "shell/placed_text.h"
#include "shell/translation.h"

// korvex88-cli scan: the wide scan of the window, each module printed as it is found.

// The wide scan of the window, over the range, framings and rates asked for.
void CliSession::StartScan() {
  WideScanChoice& c = t_.WideScan;
  c.FirstAddress = r_.firstAddress;
  c.LastAddress = r_.lastAddress;
  c.Ascii = r_.scanAscii;
  c.Rtu = r_.scanRtu;
  c.Rates.assign(kRateCount, r_.allRates);
  if (!r_.allRates) c.Rates[r_.rateIndex] = true;
  WideScanStart_Click(t_);
  if (!t_.ScanProgress.Running) {
    out_.Error(t_.Form1.Text6.Text);
    return Finish(kExitUsage);
  }
  FitScanTimeout();
  out_.Progress(t_.ScanProgress.Text);
}

// A time-out asked for replaces the pass's own; the tick then leaves the same room
// after it as the pass's own tick does after its own time-out.
void CliSession::FitScanTimeout() {
  if (!r_.timeoutMs) return;
  const int k = t_.ScanProgress.RateIndex;
  t_.Form1.timMscon.Interval = *r_.timeoutMs;
  t_.Form1.ScanModTimer.Interval =
      std::max(ScanTickMs(k), *r_.timeoutMs + ScanTickMs(k) - ScanReplyTimeoutMs(k));
}

void CliSession::ScanTick() {
  if (finished_) return;
  ScanModTimer_Timer(t_);
  // A probe that could not go out: the port would not open at the pass's rate.
  if (t_.ScanProgress.Probing && !t_.Comm1.PortOpen()) {
    Failure("scan", Tr("Cli", "扫描"), {ReplyError::Port, -1, t_.Form1.Text6.Text});
    return Finish(kExitPort);
  }
  FitScanTimeout();
  ScanSettle();
  if (!finished_) out_.Progress(t_.ScanProgress.Text);
}

void CliSession::ScanSettle() {
  settled_.clear();
  const auto& found = t_.FoundModules;
  for (; foundShown_ < found.size(); ++foundShown_) {
    const FoundModule& m = found[foundShown_];
    const int rate = RateOf(m.RateIndex);
    Json o;
    o["address"] = m.Address;
    o["framing"] = FramingKey(m.AsciiMode != 0);
    o["rate"] = rate;
    o["identity"] = m.Identity;
    o["version"] = m.Version;
    out_.Result(Placed(Tr("Cli", "找到模块：%1，%2，版本 %3"),
                       {PlaceText({m.Address, m.AsciiMode != 0, m.RateIndex}), m.Identity, m.Version}),
                o);
  }
  if (t_.ScanProgress.Running) return;
  out_.EndProgress();
  out_.Text(t_.ScanProgress.Text);
  Finish(found.empty() ? kExitFailed : kExitDone);
}
