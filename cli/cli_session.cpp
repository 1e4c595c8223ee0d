#include "cli/cli_session.h"

#include <algorithm>

#include "cli/listen_command.h"
#include "frame/hex_text.h"
#include "link/port_setup.h"
#include "link/scan_plan.h"
#include "shell/placed_text.h"
#include "shell/startup.h"
#include "shell/translation.h"

namespace {

// How often a port whose open is under way is asked whether it is done.
constexpr int kOpenPollMs = 10;

}  // namespace

CliSession::CliSession(LineMaster& master, Services& system, TrafficRecord& traffic, const CliRequest& request,
                       CliOutput& out)
    : master_(master), system_(system), traffic_(traffic), r_(request), out_(out) {
  traffic_.AddListener([this](const TrafficEntry& e) {
    // Replies and time-outs settle an exchange; a lost port is said by the exchange's own failure.
    if (e.Direction == TrafficDirection::Received || e.Direction == TrafficDirection::TimedOut) settled_.push_back(e);
  });
  master_.Settled = [this](const MasterExchange& e) {
    if (r_.command == CliCommand::Scan && !finished_) ScanFound(e);
  };
  if (r_.command == CliCommand::Listen)
    listen_ = std::make_unique<ListenCommand>(master_.Port(), system_, traffic_, master_.Images, r_, out_,
                                              [this](int code) { Finish(code); });
}

CliSession::~CliSession() = default;

std::vector<CliTimer> CliSession::Timers() {
  std::vector<CliTimer> timers = {
      {"timMscon", &master_.ReplyTimer, [this] { TimeOut(); }},
      {"Timer1", &poll_, [this] { PollTick(); }},
      {"ScanModTimer", &scan_, [this] { ScanTick(); }},
      {"next", &next_, [this] { NextTick(); }},
  };
  if (listen_)
    for (CliTimer& t : listen_->Timers()) timers.push_back(std::move(t));
  return timers;
}

int CliSession::GapMs(int rateIndex) {
  const int rate = RateOf(rateIndex);
  // 3.5 characters of 10 bits each, rounded up.
  const int quiet = rate > 0 ? (35000 + rate - 1) / rate : 30;
  return std::max(10, quiet + 1);
}

int CliSession::TimeoutFor(int rateIndex) const {
  return r_.timeoutMs.value_or(ScanReplyTimeoutMs(rateIndex));
}

// The port at a rate of the list, from its next open on, with the rate's time-out.
void CliSession::UseRate(int rateIndex) {
  SetPortRate(master_.Port(), rateIndex);
  timeoutMs_ = TimeoutFor(rateIndex);
  place_.rateIndex = rateIndex;
}

void CliSession::Begin() {
  if (listen_) return listen_->Begin();
  // A settings file is judged before the port opens: a bad one sends nothing.
  if (r_.command == CliCommand::Restore && !RestoreLoad()) return;
  if (r_.command == CliCommand::Place && !PlaceLoad()) return;
  ChoosePort(master_.Port(), r_.port);
  place_ = {r_.address, r_.ascii, r_.allRates ? kDefaultRateIndex : r_.rateIndex};
  UseRate(place_.rateIndex);
  if (!OpenPort()) return;
  WhenOpen([this] {
    opened_ = true;
    switch (r_.command) {
      case CliCommand::Scan: StartScan(); break;
      case CliCommand::Read: ReadStep(0); break;
      case CliCommand::Watch: StartWatch(); break;
      case CliCommand::Set: SetStep(0); break;
      case CliCommand::Params: ParamsRead(); break;
      case CliCommand::Backup:
        ModuleIdentity([this] { After(GapMs(place_.rateIndex), [this] { ParamsRead(); }); });
        break;
      case CliCommand::Restore: ModuleIdentity([this] { RestoreCheck(); }); break;
      case CliCommand::Place: ModuleIdentity([this] { PlaceCheck(); }); break;
    }
  });
}

// The port bounds its own open (connecting, negotiating): until then its failure
// comes through PortFailed.
void CliSession::WhenOpen(std::function<void()> step) {
  SerialPort& port = master_.Port();
  if (!port.PortOpen()) {
    Failure("open_port", Tr("Cli", "打开串口"), {ReplyError::Port, -1, port.LastError()});
    return Finish(kExitPort);
  }
  if (!port.OpenPending()) return step();
  After(kOpenPollMs, [this, step = std::move(step)] { WhenOpen(step); });
}

bool CliSession::OpenPort() {
  SerialPort& port = master_.Port();
  if (port.PortOpen() || port.Open()) return true;
  Failure("open_port", Tr("Cli", "打开串口"), {ReplyError::Port, -1, port.LastError()});
  Finish(kExitPort);
  return false;
}

void CliSession::Finish(int code) {
  if (finished_) return;
  finished_ = true;
  exitCode_ = code;
  pending_ = nullptr;
  nextStep_ = nullptr;
  next_.Disable();
  master_.ReplyTimer.Disable();
  poll_.Disable();
  scan_.Disable();
  out_.EndProgress();
}

void CliSession::Failure(const std::string& request, const std::string& what, const ExchangeVerdict& v, Json object) {
  out_.Error(Placed(Tr("Cli", "%1：%2"), {what, v.text}));
  FramingHint(v);
  if (!out_.json()) return;
  object["ok"] = false;
  if (r_.command != CliCommand::Scan) object["address"] = place_.address;
  object["request"] = request;
  object["error"] = ErrorKey(v.error);
  if (v.error == ReplyError::Exception) object["exception_code"] = v.exceptionCode;
  object["detail"] = v.text;
  out_.Result("", object);
}

// ---- One exchange at a time ----

void CliSession::Exchange(const std::string& request, const Request& build, Then then) {
  settled_.clear();
  if (!master_.Send(build, place_.ascii, timeoutMs_)) {
    Failure(request, Tr("Cli", "发送"), {ReplyError::Port, -1, master_.PortError()});
    Finish(kExitPort);
    return;
  }
  pending_ = std::move(then);
}

void CliSession::After(int ms, std::function<void()> step) {
  nextStep_ = std::move(step);
  next_.Interval = std::max(ms, 1);
  next_.Disable();
  next_.Enable();
}

void CliSession::NextTick() {
  next_.Disable();
  auto step = std::move(nextStep_);
  nextStep_ = nullptr;
  if (step && !finished_) step();
}

void CliSession::Comm() {
  if (finished_) return;
  if (listen_) return listen_->Comm();
  master_.Received();
  Settle();
}

void CliSession::TimeOut() {
  if (finished_) return;
  master_.TimedOut();
  Settle();
}

void CliSession::Settle() {
  if (finished_) return;
  if (r_.command == CliCommand::Scan) return ScanSettle();
  if (r_.command == CliCommand::Watch) return WatchSettle();
  // A receive event with nothing asked (a reply that came after its time-out) only
  // updated the module's image; it answers nothing.
  if (settled_.empty() || !pending_) return;
  const TrafficEntry entry = settled_.back();
  settled_.clear();
  Then then = std::move(pending_);
  pending_ = nullptr;
  const ExchangeVerdict verdict = JudgeReply(entry);
  if (verdict.ok()) everAnswered_ = true;
  then(verdict);
}

// A module that has never answered may be there in the other framing: a module
// ignores a request it cannot read as a frame of its own.
void CliSession::FramingHint(const ExchangeVerdict& v) {
  if (v.error != ReplyError::NoReply || everAnswered_ || r_.command == CliCommand::Scan) return;
  out_.Error(Placed(Tr("Cli", "模块可能使用另一种帧格式：可加 --framing %1 再试"), {place_.ascii ? "rtu" : "ascii"}));
}

void CliSession::PortFailed(const std::string& why) {
  if (finished_) return;
  if (listen_) return listen_->PortFailed(why);
  master_.PortFailed(why);
  if (!opened_) {
    Failure("open_port", Tr("Cli", "打开串口"), {ReplyError::Port, -1, why});
    return Finish(kExitPort);
  }
  if (r_.command == CliCommand::Watch) return LinkDown({ReplyError::Port, -1, why});
  Failure("port", Tr("Cli", "串口"), {ReplyError::Port, -1, why});
  Finish(kExitPort);
}

void CliSession::PortNotice(const std::string& text) {
  if (finished_) return;
  out_.Error(text);
}

void CliSession::Interrupt() {
  if (finished_) return;
  if (listen_) return listen_->Interrupt();
  Finish(r_.command == CliCommand::Watch && everAnswered_ ? kExitDone : kExitFailed);
}

void CliSession::EndIfOutputLost() {
  if (finished_ || !out_.Lost()) return;
  out_.Error(Tr("Cli", "标准输出已关闭，已停止"));
  Finish(kExitFailed);
}
