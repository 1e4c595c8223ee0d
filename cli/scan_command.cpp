#include "cli/cli_session.h"

#include <algorithm>

#include "frame/unframe.h"
#include "link/port_setup.h"
#include "link/scan_plan.h"
#include "link/wide_scan.h"
#include "protocol/reply.h"
#include "shell/placed_text.h"
#include "shell/startup.h"
#include "shell/translation.h"

// korvex88-cli scan: the wide scan of the window over the range, framings and rates
// asked for, each module printed as it is found.

namespace {

std::string RateName(int rateIndex) {
  return rateIndex >= 0 && rateIndex < kLineRateCount ? std::string(kLineRates[rateIndex]) : std::string();
}

}  // namespace

void CliSession::StartScan() {
  WideScanChoice choice;
  choice.FirstAddress = r_.firstAddress;
  choice.LastAddress = r_.lastAddress;
  choice.Ascii = r_.scanAscii;
  choice.Rtu = r_.scanRtu;
  choice.Rates.assign(kRateCount, r_.allRates);
  if (!r_.allRates) choice.Rates[r_.rateIndex] = true;
  const ScanPlan plan = WideScanPlanFor(choice);
  BeginScanRecord(scanProgress_, plan, true, system_.MonotonicMs(), RateName);
  ScanRate(plan.Rates.front());
  scan_.Enable();
  out_.Progress(scanProgress_.Text);
}

// The port at a pass's rate from its next open on, the pass's reply time-out and tick.
// A time-out asked for replaces the pass's own; the tick then leaves the same room
// after it as the pass's own tick does after its own time-out.
void CliSession::ScanRate(int rateIndex) {
  UseRate(rateIndex);
  scan_.Interval = ScanTickMs(rateIndex);
  if (r_.timeoutMs)
    scan_.Interval = std::max(ScanTickMs(rateIndex), *r_.timeoutMs + ScanTickMs(rateIndex) - ScanReplyTimeoutMs(rateIndex));
}

void CliSession::ScanTick() {
  if (finished_) return;
  ScanProgressRecord& p = scanProgress_;
  const int tick = p.Tick + 1;
  const ScanProbe probe = ScanProbeAt(p.Plan, tick);
  if (ScanRateChangesAt(p.Plan, tick)) {
    // The pass before has had its full tick for its last probe; a reply to it still on
    // the way would come at the old rate, so it goes with the port.
    master_.ClosePort();
    ScanRate(probe.RateIndex);
  }
  NoteScanTickRecord(p, RateName);
  probeListed_ = false;
  if (probe.Sent) {
    const bool ascii = probe.Framing != 0;
    probeBefore_[ascii] = probeNow_[ascii];
    probeNow_[ascii] = {probe.Address, probe.RateIndex};
    place_.ascii = ascii;
    place_.address = probe.Address;
    // A probe the port would not take (the adapter gone): no probe after it would go
    // out either, so the scan ends here rather than claim to have finished its plan.
    if (!master_.Send(ReadRequest(RequestKind::Identity, Station()), ascii, timeoutMs_)) {
      Failure("scan", Tr("Cli", "扫描"), {ReplyError::Port, -1, master_.PortError()});
      return Finish(kExitPort);
    }
  }
  // The scan stays on until its last probe has settled.
  if (tick >= p.Total) scan_.Disable();
  ScanSettle();
  if (!finished_) out_.Progress(p.Text);
}

// A reply read while scanning: a module's identity lists the module. The module is the
// station its reply names. A reply naming another station than the one probed is taken
// only as the late reply to the probe before in its framing and pass (it came after
// that probe's time-out, into the next probe): it lists that station, once. Any other
// is no module's (a device answering for another station, a frame spoilt in its
// address): nothing is listed for it.
void CliSession::ScanFound(const MasterExchange& e) {
  if (e.TimedOut || !e.CheckPassed) return;
  const UnframedBytes frame = Unframe(e.Read, e.Counted, e.Ascii);
  const ReplyResult r = DecodeReplyPdu(e.Request.Start, frame.Pdu);
  if (r.Kind != ReplyKind::Identity || r.Identity != kModuleIdentity) return;
  const int station = r.Station;
  if (station <= 0 || station > 255) return;  // no module answers from the broadcast address
  const Probe& now = probeNow_[e.Ascii];
  const int rateIndex = scanProgress_.RateIndex;
  if (station != now.address) {
    const Probe& before = probeBefore_[e.Ascii];
    if (before.address != station || before.rateIndex != rateIndex) return;
  } else if (probeListed_) {
    // A module that answers a probe twice (or a second device answering with it) is
    // listed once for the probe.
    return;
  }
  // A late reply lists its station once for the framing and pass.
  if (station != now.address && listed_.count({station, e.Ascii, rateIndex})) return;
  listed_.insert({station, e.Ascii, rateIndex});
  if (station == now.address) probeListed_ = true;
  ++found_;
  NoteScanFoundRecord(scanProgress_, found_);
  const int rate = RateOf(rateIndex);
  Json o;
  o["address"] = station;
  o["framing"] = FramingKey(e.Ascii);
  o["rate"] = rate;
  o["identity"] = r.Identity;
  o["version"] = r.Version;
  out_.Result(Placed(Tr("Cli", "找到模块：%1，%2，版本 %3"),
                     {PlaceText({station, e.Ascii, rateIndex}), r.Identity, r.Version}),
              o);
}

// The scan ends once its last probe is out and has settled.
void CliSession::ScanSettle() {
  settled_.clear();
  const ScanProgressRecord& p = scanProgress_;
  if (!p.Running || scan_.Enabled || p.Tick < p.Total || master_.Waiting()) return;
  EndScan(ScanEnd::Finished);
  Finish(found_ == 0 ? kExitFailed : kExitDone);
}

void CliSession::EndScan(ScanEnd how, const std::string& reason) {
  EndScanRecord(scanProgress_, how, reason, system_.MonotonicMs());
  out_.EndProgress();
  out_.Text(scanProgress_.Text);
}
