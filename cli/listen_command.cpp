/*
 * Listens to a line driven by another master and reports what it hears without writing a byte.
 * Begin opens the port; with --rate auto, bytes go to RateDetection and RateTick looks every 50 ms
 * until a rate is decided, then StartListening sets the finder's silence and the time-outs. Comm
 * stamps each read with monotonic ms and passes it through the FrameFinder; Take hands each piece
 * to LinePairing, keeps a request in waiting_ and later pieces in held_ until Ended learns how its
 * exchange went, and Show prints each piece and writes it to the traffic record. IdleTick closes
 * frames after silence and runs out time-outs. End, guarded by ended_, flushes, prints the figures
 * and images, and calls finish_ once.
 */
#include "cli/listen_command.h"

#include <algorithm>
#include <cmath>

#include "cli/module_report.h"
#include "link/line_master.h"
#include "shell/placed_text.h"
#include "shell/translation.h"
#include "traffic/traffic_meaning.h"
#include "traffic/traffic_text.h"

namespace {

// How often the rate being tried is looked at.
constexpr int kRateLookMs = 50;

std::string D(int64_t n) { return std::to_string(n); }

// Takes the keys made by VerdictKey or set in Ended and End; the reply time appears only for
// answered and refused, and any other key gets the unrecognised text.
std::string VerdictText(const std::string& key, int64_t replyMs) {
  if (key == "answered") return Placed(Tr("Listen", "已应答，%1 ms"), {D(replyMs)});
  if (key == "refused") return Placed(Tr("Listen", "异常应答，%1 ms"), {D(replyMs)});
  if (key == "timed_out") return Tr("Listen", "超时，无应答");
  if (key == "failed_check") return Tr("Listen", "应答校验失败");
  if (key == "broadcast") return Tr("Listen", "广播，无需应答");
  if (key == "stray") return Tr("Listen", "没有对应的请求");
  if (key == "unanswered") return Tr("Listen", "旁听结束时仍在等待应答");
  return Tr("Listen", "无法识别");
}

const char* VerdictKey(HeardVerdict v) {
  switch (v) {
    case HeardVerdict::Answered: return "answered";
    case HeardVerdict::Refused: return "refused";
    case HeardVerdict::TimedOut: return "timed_out";
    case HeardVerdict::FailedCheck: return "failed_check";
    case HeardVerdict::Broadcast: return "broadcast";
    case HeardVerdict::StrayReply: return "stray";
  }
  // Reached for a verdict value outside the switch.
  return "unrecognised";
}

// A negative time stands for no reply time known and prints as null.
Json MsOrNull(int64_t ms) { return ms < 0 ? Json(nullptr) : Json(ms); }

Json FiguresJson(const HeardFigures& f) {
  Json o = {{"requests", f.Requests},           {"replies", f.Replies},
            {"refusals", f.Refusals},           {"timeouts", f.TimeOuts},
            {"failed_checks", f.FailedChecks},  {"stray_replies", f.StrayReplies},
            {"broadcasts", f.Broadcasts},       {"reply_ms", nullptr}};
  // With no reply there are no times, and reply_ms stays null.
  if (f.Replies > 0) {
    // The mean is rounded to one decimal: 12.34 ms gives llround(123.4) = 123, that is 12.3.
    const double mean = static_cast<double>(std::llround(f.MeanMs() * 10)) / 10;
    o["reply_ms"] = {{"min", f.MinMs}, {"mean", mean}, {"max", f.MaxMs}, {"p99", f.PercentileMs(99)}};
  }
  return o;
}

std::string FiguresText(const HeardFigures& f) {
  std::string text = Placed(Tr("Listen", "请求 %1 · 应答 %2（异常 %3）· 超时 %4 · 校验失败 %5 · 无对应请求 %6 · 广播 %7"),
                            {D(f.Requests), D(f.Replies), D(f.Refusals), D(f.TimeOuts), D(f.FailedChecks),
                             D(f.StrayReplies), D(f.Broadcasts)});
  if (f.Replies > 0) {
    char mean[32];
    std::snprintf(mean, sizeof mean, "%.1f", f.MeanMs());
    text += Placed(Tr("Listen", " · 应答时间 最短 %1 / 平均 %2 / 最长 %3 ms（p99 %4 ms）"),
                   {D(f.MinMs), mean, D(f.MaxMs), D(f.PercentileMs(99))});
  }
  return text;
}

}  // namespace

ListenCommand::ListenCommand(SerialPort& port, Services& system, TrafficRecord& traffic, ModuleImages& images,
                             const CliRequest& request, CliOutput& out, std::function<void(int)> finish)
    : port_(port),
      system_(system),
      traffic_(traffic),
      images_(images),
      r_(request),
      out_(out),
      finish_(std::move(finish)),
      finder_(request.listenFraming) {}

// Each timer runs only once enabled: idle_ in StartListening, end_ with --seconds, rate_ with
// --rate auto.
std::vector<CliTimer> ListenCommand::Timers() {
  return {
      {"listenIdle", &idle_, [this] { IdleTick(); }},
      {"listenEnd", &end_, [this] { End(); }},
      {"listenRate", &rate_, [this] { RateTick(); }},
  };
}

int ListenCommand::SilenceMs(int rateIndex) {
  const int rate = RateOf(rateIndex);
  // Four characters of ten bits each, rounded up.
  const int quiet = rate > 0 ? (40000 + rate - 1) / rate : 40;
  return std::max(20, quiet);
}

// Opens the port at the rate for listening: nothing is written, and every byte that
// comes raises the receive event.
bool ListenCommand::OpenAt(int rateIndex) {
  // Closing first lets the rate be changed by reopening while rates are tried.
  if (port_.PortOpen()) port_.Close();
  SetPortRate(port_, rateIndex);
  rateIndex_ = rateIndex;
  // A failed open ends the command at once with the port's exit status; End is not called, so no
  // figures print, and ended_ makes later events and ticks do nothing.
  if (!port_.Open()) {
    out_.Error(Placed(Tr("Cli", "%1：%2"), {Tr("Cli", "打开串口"), port_.LastError()}));
    if (out_.json())
      out_.Result("", Json{{"ok", false}, {"request", "open_port"}, {"error", "port"}, {"detail", port_.LastError()}});
    ended_ = true;
    finish_(kExitPort);
    return false;
  }
  // What the driver held from before the open came at no time we know: dropped, so that
  // every time shown is when a byte came. Dropping input sends nothing.
  port_.DiscardInput();
  // A threshold of one byte raises the receive event for each byte, so each read is stamped near
  // its arrival.
  port_.SetRThreshold(1);
  return true;
}

void ListenCommand::Begin() {
  ChoosePort(port_, r_.port);
  timeoutMs_ = r_.timeoutMs.value_or(LinePairing::kDefaultTimeoutMs);
  if (r_.seconds) {
    // The --seconds value counts in ms for the timer: 30 gives 30000.
    end_.Interval = *r_.seconds * 1000;
    end_.Enable();
  }
  // While the rate is sought, StartListening waits for RateTick to decide; the first rate tried is
  // the detection's own.
  if (r_.rateAuto) {
    detection_ = std::make_unique<RateDetection>(r_.listenFraming, system_.MonotonicMs());
    if (!OpenAt(detection_->RateIndex())) return;
    out_.Error(Placed(Tr("Listen", "正在寻找线路的波特率：先听 %1 bit/s"), {D(RateOf(detection_->RateIndex()))}));
    rate_.Interval = kRateLookMs;
    rate_.Enable();
    return;
  }
  if (!OpenAt(r_.rateIndex)) return;
  StartListening();
}

void ListenCommand::StartListening() {
  // Rebuilt so that the finder starts empty and uses the silence of the rate actually opened.
  finder_ = FrameFinder(r_.listenFraming);
  finder_.SetSilenceMs(SilenceMs(rateIndex_));
  finder_.SetReplyTimeoutMs(timeoutMs_);
  pairing_.SetTimeoutMs(timeoutMs_);
  idle_.Interval = SilenceMs(rateIndex_);
  idle_.Enable();
  out_.Error(Placed(Tr("Listen", "正在旁听 %1，%2 bit/s：本程序不向线路发送任何字节"), {r_.port, D(RateOf(rateIndex_))}));
}

void ListenCommand::Comm() {
  if (ended_) return;
  const std::vector<uint8_t> bytes = port_.Input();
  if (bytes.empty()) return;
  const int64_t now = system_.MonotonicMs();
  // Until a rate is chosen, bytes feed the detection only and are neither shown nor logged.
  if (detection_ && !detection_->Chosen()) return detection_->Feed(bytes, now);
  Hear(bytes, now);
}

void ListenCommand::Hear(const std::vector<uint8_t>& bytes, int64_t ms) {
  for (const HeardPiece& piece : finder_.Feed(bytes, ms)) Take(piece);
}

// One piece may end several exchanges. A reply is shown with its verdict, its request and reply
// time, after Ended has shown the waiting request it answers; only an Answered reply goes into the
// image. A broadcast is shown as a request with nothing to wait for. Other exchanges, such as an
// earlier request timed out by this piece, only resolve the waiting request. A frame that none of
// these placed becomes the new waiting request, replacing waiting_.
void ListenCommand::Take(const HeardPiece& piece) {
  bool placed = false;
  for (const HeardExchange& e : pairing_.Take(piece)) {
    if (e.Reply) {
      Shown reply{piece, VerdictKey(e.Verdict)};
      if (e.Request) {
        reply.replyMs = e.ReplyMs;
        reply.request = KeyOfPdu(e.Request->Pdu, 0);
        // A reply that answers a read of the table goes into its station's image.
        if (e.Verdict == HeardVerdict::Answered)
          images_.Take(reply.request, piece.Framing == FrameFraming::Ascii, piece.Pdu, piece.LastMs);
      }
      Ended(e);
      ShowOrHold(std::move(reply));
      placed = true;
    } else if (e.Verdict == HeardVerdict::Broadcast) {
      Shown shown{piece, "broadcast"};
      shown.piece.Direction = FrameDirection::Request;
      ShowOrHold(std::move(shown));
      placed = true;
    } else {
      Ended(e);
    }
  }
  if (placed) return;
  if (!piece.IsFrame) return ShowOrHold({piece, "unrecognised"});
  // A request now waiting for its reply: it, and whatever comes before its end, wait.
  Shown request{piece};
  request.piece.Direction = FrameDirection::Request;
  waiting_ = std::move(request);
}

// The exchange of the request waiting has ended: it is shown with how, then what came after it.
void ListenCommand::Ended(const HeardExchange& e) {
  // Only an exchange with a request resolves waiting_; with nothing waiting there is nothing to
  // show.
  if (!waiting_ || !e.Request) return;
  Shown request = std::move(*waiting_);
  waiting_.reset();
  request.verdict = VerdictKey(e.Verdict);
  request.replyMs = e.ReplyMs;
  Show(request);
  if (e.Verdict == HeardVerdict::TimedOut || e.Verdict == HeardVerdict::FailedCheck) {
    // The log has its time-out as the tool's own log has one, when the time-out ran
    // out or, sooner, when the next request showed that no reply was coming.
    const int64_t at = std::min<int64_t>(system_.MonotonicMs(), request.piece.LastMs + timeoutMs_);
    const WallTime wall = WallOf(at);
    TrafficEntry timeout = EntryOf(request);
    timeout.Direction = TrafficDirection::TimedOut;
    timeout.UtcMs = wall.UtcMs;
    timeout.OffsetMinutes = static_cast<int16_t>(wall.OffsetMinutes);
    timeout.Bytes.clear();
    timeout.Counted = 0;
    // Clamped to 0 .. 2^30 so the delay fits its 32-bit field.
    timeout.DelayMs = static_cast<int32_t>(std::clamp<int64_t>(at - request.piece.LastMs, 0, 1 << 30));
    traffic_.Heard(std::move(timeout));
  }
  // Swapped out first so held_ is empty again before the held pieces are shown, in the order
  // heard, after their request.
  std::vector<Shown> after;
  after.swap(held_);
  for (const Shown& s : after) Show(s);
}

void ListenCommand::ShowOrHold(Shown shown) {
  // While a request waits, everything after it waits too, so the output keeps each request ahead
  // of its reply and of what followed.
  if (waiting_) held_.push_back(std::move(shown));
  else Show(shown);
}

WallTime ListenCommand::WallOf(int64_t ms) {
  WallTime now = system_.WallClock();
  // Moves the wall clock back by the monotonic time since ms: wall 10:00:00.500 now, monotonic
  // 9000 now, ms 8700 gives 10:00:00.200.
  now.UtcMs -= system_.MonotonicMs() - ms;
  return now;
}

TrafficEntry ListenCommand::EntryOf(const Shown& s) const {
  TrafficEntry e;
  const HeardPiece& p = s.piece;
  // Bytes that made no frame take the framing listened for; a frame keeps its own.
  e.Ascii = p.IsFrame ? p.Framing == FrameFraming::Ascii : r_.listenFraming == FindFraming::Ascii;
  e.Bytes = p.Bytes;
  // The count is capped at 32767 however many bytes the piece holds.
  e.Counted = static_cast<int32_t>(std::min<std::size_t>(p.Bytes.size(), 32767));
  if (!p.IsFrame) {
    // Bytes that made no frame: in the log as bytes received whose check failed.
    e.Direction = TrafficDirection::Received;
    e.Check = e.Ascii ? TrafficCheck::Lrc : TrafficCheck::Crc;
    return e;
  }
  // An empty PDU has no station, recorded as -1.
  e.Address = p.Pdu.empty() ? -1 : p.Pdu[0];
  if (p.Direction == FrameDirection::Request) {
    e.Direction = TrafficDirection::Sent;
    e.Request = KeyOfPdu(p.Pdu, 0);
  } else {
    e.Direction = TrafficDirection::Received;
    e.Request = s.request;
    e.Check = TrafficCheck::Ok;
    // Only a reply that paired with its request has a delay to record.
    if (s.replyMs >= 0) e.DelayMs = static_cast<int32_t>(std::min<int64_t>(s.replyMs, 1 << 30));
  }
  return e;
}

void ListenCommand::Show(const Shown& s) {
  // A piece is dated by its first byte.
  const WallTime at = WallOf(s.piece.FirstMs);
  TrafficEntry entry = EntryOf(s);
  entry.UtcMs = at.UtcMs;
  entry.OffsetMinutes = static_cast<int16_t>(at.OffsetMinutes);
  const HeardPiece& p = s.piece;
  const bool request = p.Direction == FrameDirection::Request;
  const int station = p.IsFrame && !p.Pdu.empty() ? p.Pdu[0] : -1;
  const int function = p.IsFrame && p.Pdu.size() > 1 ? p.Pdu[1] : -1;
  // Only a frame has a meaning; the fields that need a frame are null for loose bytes.
  const std::string meaning = p.IsFrame ? MeaningOf(entry) : std::string();
  Json o;
  o["t"] = IsoTime(at.UtcMs, at.OffsetMinutes);
  o["frame"] = p.IsFrame;
  o["direction"] = p.IsFrame ? Json(request ? "request" : "reply") : Json(nullptr);
  o["framing"] = p.IsFrame ? Json(FramingKey(p.Framing == FrameFraming::Ascii)) : Json(nullptr);
  o["station"] = station < 0 ? Json(nullptr) : Json(station);
  o["function"] = function < 0 ? Json(nullptr) : Json(function);
  o["hex"] = HexText(p.Bytes);
  o["verdict"] = s.verdict;
  o["reply_ms"] = MsOrNull(s.replyMs);
  o["meaning"] = p.IsFrame ? Json(meaning) : Json(nullptr);
  std::string text;
  if (p.IsFrame) {
    text = Placed(Tr("Listen", "%1  %2  %3  地址 %4  功能 %5  %6  [%7]\n    %8"),
                  {LocalTimeText(at.UtcMs, at.OffsetMinutes), request ? Tr("Listen", "请求") : Tr("Listen", "应答"),
                   FramingText(p.Framing == FrameFraming::Ascii), D(station), D(function), meaning,
                   VerdictText(s.verdict, s.replyMs), WireText(entry)});
  } else {
    text = Placed(Tr("Listen", "%1  无法识别  %2 字节：%3"),
                  {LocalTimeText(at.UtcMs, at.OffsetMinutes), D(static_cast<int64_t>(p.Bytes.size())), HexText(p.Bytes)});
  }
  // The entry is printed first and only then moved into the traffic record.
  out_.Result(text, o);
  traffic_.Heard(std::move(entry));
}

void ListenCommand::IdleTick() {
  if (ended_) return;
  const int64_t now = system_.MonotonicMs();
  // Pieces closed by silence go through Take; the pairing then times out any request whose time is
  // up, which resolves waiting_.
  for (const HeardPiece& piece : finder_.Idle(now)) Take(piece);
  for (const HeardExchange& e : pairing_.Tick(now)) Ended(e);
}

// Stay changes nothing; Switch and Undecided reopen at the detection's next rate, a failed open
// having ended the command already; only Decided falls through to report the rate.
void ListenCommand::RateTick() {
  if (ended_ || !detection_) return;
  const RateDetection::Step step = detection_->Tick(system_.MonotonicMs());
  switch (step) {
    case RateDetection::Step::Stay: return;
    case RateDetection::Step::Switch:
      out_.Error(Placed(Tr("Listen", "改听 %1 bit/s"), {D(RateOf(detection_->RateIndex()))}));
      OpenAt(detection_->RateIndex());
      return;
    case RateDetection::Step::Undecided:
      out_.Error(detection_->Quiet() ? Tr("Listen", "各波特率下线路都没有数据：再试一轮")
                                     : Tr("Listen", "各波特率下都没有听到足够的完整帧：再试一轮"));
      OpenAt(detection_->RateIndex());
      return;
    case RateDetection::Step::Decided: break;
  }
  // Disabled before the reopen, so the rate is not looked at again.
  rate_.Disable();
  const RateTrial& t = *detection_->ChosenTrial();
  const int percent = static_cast<int>(std::lround(t.Share() * 100));
  const std::string text = Placed(Tr("Listen", "线路的波特率为 %1 bit/s：%2 帧校验正确，%3 字节无法识别（%4% 的字节成帧）"),
                                  {D(RateOf(t.RateIndex)), D(t.Frames), D(t.UnrecognisedBytes), D(percent)});
  Json o = {{"rate", RateOf(t.RateIndex)},
            {"frames", t.Frames},
            {"frame_bytes", t.FrameBytes},
            {"unrecognised_bytes", t.UnrecognisedBytes}};
  out_.Result(text, o);
  // Reopens only when the chosen rate is not the one open; a failed open has already finished the
  // command.
  if (detection_->RateIndex() != rateIndex_ && !OpenAt(detection_->RateIndex())) return;
  StartListening();
}

void ListenCommand::PortFailed(const std::string& why) {
  if (ended_) return;
  out_.Error(Placed(Tr("Cli", "%1：%2"), {Tr("Cli", "串口"), why}));
  if (out_.json()) out_.Result("", Json{{"ok", false}, {"request", "port"}, {"error", "port"}, {"detail", why}});
  // What was heard until then still counts.
  End(kExitPort);
}

void ListenCommand::Interrupt() { End(); }

void ListenCommand::End(std::optional<int> code) {
  if (ended_) return;
  ended_ = true;
  const int64_t now = system_.MonotonicMs();
  // Pieces and figures exist only once listening started: without detection, or after it chose a
  // rate.
  if (!detection_ || detection_->Chosen()) {
    for (const HeardPiece& piece : finder_.Flush()) Take(piece);
    for (const HeardExchange& e : pairing_.Tick(now)) Ended(e);
    // A request still waiting is shown as unanswered, then what was held after it, in order.
    if (waiting_) {
      // The listening ends before the request's time is up: neither answered nor timed out.
      Shown request = std::move(*waiting_);
      waiting_.reset();
      request.verdict = "unanswered";
      Show(request);
      for (const Shown& s : held_) Show(s);
      held_.clear();
    }
    PrintFigures();
    if (r_.images) PrintImages();
  }
  idle_.Disable();
  end_.Disable();
  rate_.Disable();
  // Listening with --rate auto that never found the rate heard nothing it could read.
  finish_(code.value_or(detection_ && !detection_->Chosen() ? kExitFailed : kExitDone));
}

void ListenCommand::PrintFigures() {
  // One result per station heard, then one for the whole line.
  for (const auto& [station, f] : pairing_.Stations()) {
    Json o = {{"station", station.Address}, {"framing", FramingKey(station.Ascii)}, {"stats", FiguresJson(f)}};
    out_.Result(Placed(Tr("Listen", "地址 %1（%2）：%3"), {D(station.Address), FramingText(station.Ascii), FiguresText(f)}),
                o);
  }
  const HeardFigures& line = pairing_.Line();
  Json stats = FiguresJson(line);
  // Unrecognised bytes belong to no station, so only the line's figures carry them.
  stats["unrecognised_bytes"] = line.UnrecognisedBytes;
  out_.Result(Placed(Tr("Listen", "整条线路：%1 · 无法识别的字节 %2"), {FiguresText(line), D(line.UnrecognisedBytes)}),
              Json{{"line", stats}});
}

// What the other master read of each station, as read prints a module; the parts it
// never read are null, not zero.
void ListenCommand::PrintImages() {
  for (const auto& [station, image] : images_.All()) {
    // The place uses the rate of the port, not one read from the station.
    const ModulePlace place{station.Address, station.Ascii, rateIndex_};
    Json o = ModuleJson(image, place);
    // "ok" is dropped, as no read was made.
    o.erase("ok");
    const std::pair<ImagePart, std::vector<const char*>> parts[] = {
        {ImagePart::BitImage, {"inputs", "outputs", "v"}},
        {ImagePart::TimerFlags, {"timer_flags"}},
        {ImagePart::CounterFlags, {"counter_flags"}},
        {ImagePart::TimerValues, {"timer_values"}},
        {ImagePart::CounterValues, {"counter_values"}},
        {ImagePart::RunState, {"state"}},
    };
    // Each part never heard nulls all its keys: no bit image gives null inputs, outputs and v.
    for (const auto& [part, keys] : parts)
      if (!image.Known(part))
        for (const char* key : keys) o[key] = nullptr;
    if (!image.ParamsKnown()) o["params"] = nullptr;
    out_.Result(Placed(Tr("Listen", "地址 %1（%2）听到的映像：%3"), {D(station.Address), FramingText(station.Ascii), o.dump()}),
                Json{{"image", o}});
  }
}
