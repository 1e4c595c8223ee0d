#include "link/module_poll.h"

#include <algorithm>

#include "frame/unframe.h"
#include "link/port_setup.h"
#include "link/scan_plan.h"
#include "protocol/reply.h"
#include "shell/number_text.h"
#include "shell/placed_text.h"
#include "shell/services.h"
#include "shell/startup.h"
#include "shell/translation.h"

namespace {

// A module's visit: its whole image, the parameter block first where it is due.
constexpr RequestKind kVisit[] = {RequestKind::Image,        RequestKind::RunState,    RequestKind::TimerFlags,
                                  RequestKind::CounterFlags, RequestKind::TimerValues, RequestKind::CounterValues};

Request CommandRequest(const ModuleCommand& c) {
  const auto station = static_cast<uint8_t>(c.Address);
  if (c.Kind == RequestKind::WriteState) return WriteStateRequest(station, c.On);
  if (c.Kind == RequestKind::WriteParams) return WriteParamsRequest(station, c.Block);
  return WriteBitRequest(c.Kind, station, c.Index, c.On);
}

bool CommandIsWellFormed(const ModuleCommand& c) {
  switch (c.Kind) {
    case RequestKind::WriteDo: return c.Index >= 0 && c.Index < 12;
    case RequestKind::WriteV: return c.Index >= 0 && c.Index < 16;
    case RequestKind::WriteState:
    case RequestKind::WriteParams: return true;
    default: return false;
  }
}

}  // namespace

int QuietGapMs(int rateIndex) {
  const int k = std::clamp(rateIndex, 0, kLineRateCount - 1);
  const int rate = 1200 << k;
  // 3.5 characters of 10 bits each, rounded up.
  return std::max(10, (35000 + rate - 1) / rate + 1);
}

int PollReplyTimeoutMs(int rateIndex) { return ScanReplyTimeoutMs(std::clamp(rateIndex, 0, kLineRateCount - 1)); }

void ModulePoll::SetModules(const std::vector<PolledModule>& modules) {
  std::vector<PolledState> states;
  for (const PolledModule& m : modules) {
    PolledState s;
    s.Module = m;
    // A module listed again keeps what is known of it.
    for (const PolledState& old : states_)
      if (old.Module.Address == m.Address && old.Module.Ascii == m.Ascii && old.Module.RateIndex == m.RateIndex)
        s = old, s.Module = m;
    states.push_back(s);
  }
  states_ = std::move(states);
  if (current_ >= states_.size()) current_ = 0;
}

PolledState* ModulePoll::Find(int address) {
  for (PolledState& s : states_)
    if (s.Module.Address == address) return &s;
  return nullptr;
}

const PolledState* ModulePoll::StateOf(int address) const {
  for (const PolledState& s : states_)
    if (s.Module.Address == address) return &s;
  return nullptr;
}

void ModulePoll::Start() {
  if (running_) return;
  running_ = true;
  Gap.Interval = 1;
  Gap.Disable();
  Gap.Enable();
}

void ModulePoll::Stop() {
  running_ = false;
  Gap.Disable();
}

bool ModulePoll::Queue(const ModuleCommand& c) {
  const PolledState* s = StateOf(c.Address);
  if (s == nullptr) {
    Finish(c, false, "no_module", Placed(Tr("Poll", "地址 %1 不是本线路的模块"), {PlainDecimal(c.Address)}));
    return false;
  }
  if (!CommandIsWellFormed(c)) {
    Finish(c, false, "bad_command", Tr("Poll", "模块没有此输出"));
    return false;
  }
  if (s->OnlineKnown && !s->Online) {
    Finish(c, false, "offline", Placed(Tr("Poll", "模块 %1 无应答，未写入"), {PlainDecimal(c.Address)}));
    return false;
  }
  if (commands_.size() >= kMostQueued) {
    Finish(c, false, "queue_full", Tr("Poll", "命令队列已满，未写入"));
    return false;
  }
  commands_.push_back(c);
  return true;
}

void ModulePoll::Finish(const ModuleCommand& c, bool ok, const std::string& error, const std::string& detail) {
  if (CommandDone) CommandDone({c.Id, c.Address, ok, error, detail});
}

void ModulePoll::GapTick() {
  Gap.Disable();
  if (!running_ || out_) return;
  SendNext();
}

// The port at a module's rate: a port at another rate is closed and opens again at
// the module's with the next request.
bool ModulePoll::SendTo(PolledState& s, const Request& request) {
  return SendAt(s.Module.RateIndex, s.Module.Ascii, FrameRequest(request, s.Module.Ascii));
}

bool ModulePoll::SendAt(int rateIndex, bool ascii, const FramedRequest& framed) {
  if (portRate_ != rateIndex) {
    master_.ClosePort();
    SetPortRate(master_.Port(), rateIndex);
    portRate_ = rateIndex;
  }
  out_ = master_.SendFramed(framed, ascii, PollReplyTimeoutMs(rateIndex));
  return out_;
}

bool ModulePoll::QueueShared(const SharedRequest& request) {
  if (shared_.size() >= kMostShared) return false;
  shared_.push_back(request);
  // A line with no module of its own to poll is idle: the request goes at once.
  if (running_ && !out_ && !Gap.Enabled) Rest();
  return true;
}

void ModulePoll::SendNext() {
  // A write waiting, or another master's frame, goes between two of the poll's reads:
  // one of them, then a read again, so that writes coming fast never hold up the poll
  // by more than one exchange each.
  const bool pollsTurn = extraLast_ && !states_.empty();
  while (!pollsTurn && !commands_.empty()) {
    const ModuleCommand& c = commands_.front();
    PolledState* s = Find(c.Address);
    if (s == nullptr || (s->OnlineKnown && !s->Online)) {
      const ModuleCommand gone = c;
      commands_.pop_front();
      Finish(gone, false, "offline", Placed(Tr("Poll", "模块 %1 无应答，未写入"), {PlainDecimal(gone.Address)}));
      continue;
    }
    commandOut_ = extraLast_ = true;
    if (!SendTo(*s, CommandRequest(c))) {
      const ModuleCommand failed = c;
      commands_.pop_front();
      commandOut_ = false;
      Finish(failed, false, "port", master_.PortError());
      return Rest();
    }
    return;
  }
  commandOut_ = false;
  if (!pollsTurn && !shared_.empty()) {
    const SharedRequest r = shared_.front();
    sharedOut_ = extraLast_ = true;
    if (!SendAt(r.RateIndex, r.Ascii, FramedAsWritten(r.Wire, r.Ascii))) {
      shared_.pop_front();
      sharedOut_ = false;
      if (SharedDone) SharedDone({r.Id, {}, false});
      return Rest();
    }
    return;
  }
  extraLast_ = false;
  if (states_.empty()) return;
  PolledState& s = states_[current_];
  const RequestKind kind = s.IdentityDue ? RequestKind::Identity
                           : s.ParamsDue ? RequestKind::ParamBlock
                                         : kVisit[s.Step % std::size(kVisit)];
  if (!SendTo(s, ReadRequest(kind, static_cast<uint8_t>(s.Module.Address)))) {
    // The port would not take it: the next tick tries again, from the next module.
    EndVisit();
    Rest();
  }
}

void ModulePoll::SetOnline(PolledState& s, bool online) {
  const bool changed = !s.OnlineKnown || s.Online != online;
  s.OnlineKnown = true;
  s.Online = online;
  if (changed && OnlineChanged) OnlineChanged(s);
}

void ModulePoll::EndVisit() {
  states_[current_].Step = 0;
  if (++current_ >= states_.size()) {
    current_ = 0;
    ++passes_;
    passEnded_ = true;
  }
}

void ModulePoll::Rest() {
  if (!running_) return;
  Gap.Interval = QuietGapMs(portRate_ < 0 ? kDefaultRateIndex : portRate_);
  if (passEnded_) Gap.Interval = std::max(Gap.Interval, PassPauseMs);
  passEnded_ = false;
  Gap.Disable();
  Gap.Enable();
}

void ModulePoll::Settled(const MasterExchange& e) {
  if (e.Late || !out_) return;
  out_ = false;
  if (sharedOut_) {
    sharedOut_ = false;
    const SharedRequest r = shared_.front();
    shared_.pop_front();
    if (SharedDone) SharedDone({r.Id, e.Read, true});
    return Rest();
  }
  const int station = e.Request.Known ? e.Request.Address : -1;
  PolledState* s = Find(station);
  if (commandOut_) {
    commandOut_ = false;
    const ModuleCommand c = commands_.front();
    commands_.pop_front();
    if (e.TimedOut) {
      // A refusal is shorter than the echo waited for: it is what came by the time-out.
      const UnframedBytes frame = Unframe(e.Read, e.Counted, e.Ascii);
      if (frame.CheckPassed && FitOf(e.Request, frame.Pdu) == ReplyFit::Refused)
        Finish(c, false, "exception",
               Placed(Tr("Poll", "模块拒绝：异常代码 %1"), {PlainDecimal(frame.Pdu.size() > 2 ? frame.Pdu[2] : 0)}));
      else
        Finish(c, false, "no_reply", Tr("Poll", "无应答（超时）"));
      if (s != nullptr && ++s->TimeOutsInRow >= kOfflineAfter) SetOnline(*s, false);
    } else if (e.Taken.Fit == ReplyFit::Answers) {
      if (s != nullptr) {
        s->TimeOutsInRow = 0;
        SetOnline(*s, true);
        // The state is in the parameter block too; a block written is read back.
        if (c.Kind == RequestKind::WriteState || c.Kind == RequestKind::WriteParams) s->ParamsDue = true;
      }
      Finish(c, true, "", "");
    } else {
      Finish(c, false, "wrong_reply", Tr("Poll", "应答与请求不符"));
    }
    return Rest();
  }
  if (s == nullptr || &states_[current_] != s) return Rest();
  if (e.TimedOut) {
    // A silent module ends its visit at its first time-out: it costs one time-out a pass.
    if (++s->TimeOutsInRow >= kOfflineAfter) SetOnline(*s, false);
    EndVisit();
    return Rest();
  }
  const auto kind = KindOf(e.Request);
  const bool block = kind == RequestKind::ParamBlock || kind == RequestKind::Identity;
  if (e.Taken.Fit == ReplyFit::Answers) {
    if (s->OnlineKnown && !s->Online && !block) {
      // Back from a silence: perhaps another module in its place. Its identity and
      // block are read before the rest of its visit.
      s->IdentityDue = s->ParamsDue = true;
    } else if (kind == RequestKind::Identity) {
      s->IdentityDue = false;
    } else if (block) {
      s->ParamsDue = false;
    } else {
      ++s->Step;
    }
    s->TimeOutsInRow = 0;
    SetOnline(*s, true);
    if (e.Taken.Image && ImageChanged) ImageChanged(*s, *e.Taken.Image);
  } else if (block) {
    // An identity or block that did not come whole is asked for again at the next visit.
    return EndVisit(), Rest();
  } else {
    // A reply that failed its check or answered something else: the visit goes on
    // with its next read.
    ++s->Step;
  }
  if (s->Step >= std::size(kVisit)) EndVisit();
  Rest();
}
