#include "cli/cli_session.h"

#include <algorithm>

#include "link/port_setup.h"
#include "protocol/address_map.h"
#include "shell/number_text.h"
#include "shell/placed_text.h"
#include "shell/translation.h"
#include "traffic/traffic_text.h"

// korvex88-cli watch: polling as the window does, the module printed once and then each
// change, and the line falling silent or answering again.

namespace {

// Which of the poll cycle's reads a request is, as a bit; 0 for none.
unsigned ReadGroup(const RequestKey& k) {
  if (!k.Known) return 0;
  if (k.Function == 1 && k.Start == kTimerFlags) return 1;
  if (k.Function == 1 && k.Start == kCounterFlags) return 2;
  if (k.Function == 3 && k.Start == kTimerValues) return 4;
  if (k.Function == 3 && k.Start == kCounterValues) return 8;
  if (k.Function == 3 && k.Start == kImageRegister) return 16;
  if (k.Function == 3 && k.Start == kStateRegister && k.Count == 1) return 32;
  if (k.Function == 3 && k.Start == kStateRegister) return 64;
  return 0;
}
constexpr unsigned kAllGroups = 127;

// A poll tick must leave room for its reply's time-out.
constexpr int kPollMarginMs = 50;

// The window's poll cycle, as it goes round after the parameter block.
constexpr RequestKind kPollCycle[] = {RequestKind::Image,      RequestKind::RunState,    RequestKind::TimerFlags,
                                      RequestKind::CounterFlags, RequestKind::TimerValues, RequestKind::CounterValues};

}  // namespace

// Polling as the window polls a module: the parameter block first, then the poll
// cycle, one request a tick, at the window's poll period.
void CliSession::StartWatch() {
  cycle_ = 0;
  // A tick must not send before the reply to the last one has had its time-out.
  poll_.Interval = std::max(IntervalFor(800, kDefaultRateIndex),
                            timeoutMs_ + master_.Port().ReplyDelayMs() + kPollMarginMs);
  poll_.Enable();
}

Request CliSession::NextPollRequest() {
  const std::size_t k = cycle_++;
  if (k == 0) return ReadRequest(RequestKind::ParamBlock, Station());
  return ReadRequest(kPollCycle[(k - 1) % std::size(kPollCycle)], Station());
}

void CliSession::PollTick() {
  if (finished_) return;
  // The send step counts a request still waiting as a time-out before it sends.
  const bool sent = master_.Send(NextPollRequest(), place_.ascii, timeoutMs_);
  WatchSettle();
  if (!sent) LinkDown({ReplyError::Port, -1, master_.PortError()});
}

void CliSession::WatchSettle() {
  while (!settled_.empty() && !finished_) {
    const TrafficEntry e = settled_.front();
    settled_.pop_front();
    WatchEntry(e);
  }
}

std::string CliSession::Stamp(Json& object) {
  const WallTime now = system_.WallClock();
  object["t"] = IsoTime(now.UtcMs, now.OffsetMinutes);
  return LocalTimeText(now.UtcMs, now.OffsetMinutes) + "  ";
}

void CliSession::WatchEntry(const TrafficEntry& e) {
  const ExchangeVerdict v = JudgeReply(e);
  if (!v.ok()) return LinkDown(v);
  LinkUp();
  groupsSeen_ |= ReadGroup(e.Request);
  if (!baselineShown_) {
    // The first pass of the cycle gives the state every later change is told against.
    if (groupsSeen_ != kAllGroups) return;
    baselineShown_ = true;
    image_ = ImageOf(ImageAt(master_.Images, place_));
    Json o;
    const std::string when = Stamp(o);
    o.update(ModuleJson(ImageAt(master_.Images, place_), place_));
    out_.Result(when + Tr("Cli", "开始监视") + "\n" + ModuleText(ImageAt(master_.Images, place_), place_), o);
    return;
  }
  const WatchImage now = ImageOf(ImageAt(master_.Images, place_));
  for (const ImageChange& c : Changes(image_, now)) {
    Json o;
    const std::string when = Stamp(o);
    o["item"] = c.item;
    o["from"] = c.from;
    o["to"] = c.to;
    out_.Result(when + c.name + "  " + c.fromText + " → " + c.toText, o);
  }
  image_ = now;
}

void CliSession::LinkDown(const ExchangeVerdict& v) {
  if (answering_ == false) return;
  Json o;
  const std::string when = Stamp(o);
  o["item"] = "link";
  o["from"] = answering_ ? Json("answering") : Json(nullptr);
  o["to"] = "silent";
  o["error"] = ErrorKey(v.error);
  o["detail"] = v.text;
  answering_ = false;
  out_.Result(when + Placed(Tr("Cli", "通讯中断（%1）：%2"), {PlaceText(place_), v.text}), o);
  FramingHint(v);
}

void CliSession::LinkUp() {
  everAnswered_ = true;
  if (answering_ != false) {
    answering_ = true;
    return;
  }
  answering_ = true;
  Json o;
  const std::string when = Stamp(o);
  o["item"] = "link";
  o["from"] = "silent";
  o["to"] = "answering";
  out_.Result(when + Tr("Cli", "通讯恢复"), o);
}
