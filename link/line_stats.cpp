/*
 * Counts exchanges per station and for the whole line by following the link's observer calls.
 * RequestWritten notes the station, the request's key and the send time, and marks one request as
 * out. The next ReplyRead or ReplyTimedOut settles that exchange: a failed check, a wrong reply, a
 * time-out, or a reply timed against the send. A LineStats built with a tool skips requests
 * written while a scan runs. FiguresText and PrintStats turn one figures record into a status line
 * or a JSON object.
 */
#include "link/line_stats.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "frame/unframe.h"
#include "protocol/reply.h"
#include "protocol/requests.h"
#include "shell/placed_text.h"
#include "shell/tool.h"
#include "shell/translation.h"

void ExchangeFigures::Replied(int64_t ms) {
  if (ms < 0) ms = 0;
  ++Replies;
  LastMs = ms;
  // MinMs and MaxMs start at -1, so the first reply sets both (ms is at least 0 here).
  MinMs = MinMs < 0 ? ms : std::min(MinMs, ms);
  MaxMs = std::max(MaxMs, ms);
  TotalMs += ms;
  ++Times[ms];
}

double ExchangeFigures::MeanMs() const { return Replies == 0 ? 0.0 : static_cast<double>(TotalMs) / Replies; }

// Nearest rank: with 118 replies and percent 99, rank is ceil(116.82) = 117, and the walk over
// Times in ascending ms returns the first time whose running count reaches 117. A rank of 0 is
// raised to 1, giving the fastest time.
int64_t ExchangeFigures::PercentileMs(double percent) const {
  if (Replies == 0) return -1;
  const auto rank = static_cast<int64_t>(std::ceil(percent / 100.0 * static_cast<double>(Replies)));
  int64_t seen = 0;
  for (const auto& [ms, count] : Times) {
    seen += count;
    if (seen >= std::max<int64_t>(rank, 1)) return ms;
  }
  return MaxMs;
}

// ASCII wire[0] is the ':' and the next two hex digits give the address, in either case: ":0A…"
// gives 10.
StationKey StationOfRequest(const std::vector<uint8_t>& wire, bool ascii) {
  if (!ascii) return {wire.empty() ? -1 : wire[0], false};
  auto hex = [](uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  if (wire.size() < 3 || hex(wire[1]) < 0 || hex(wire[2]) < 0) return {-1, true};
  return {hex(wire[1]) * 16 + hex(wire[2]), true};
}

const ExchangeFigures& LineStats::Of(StationKey station) const {
  // A shared empty record lets a lookup of an unknown station return a reference without inserting
  // it into stations_.
  static const ExchangeFigures none;
  const auto it = stations_.find(station);
  return it == stations_.end() ? none : it->second;
}

void LineStats::Reset() {
  line_ = {};
  stations_.clear();
  out_ = false;
}

LineStats::LineStats(Tool& t) : clock_(t.System), tool_(&t) {}

bool LineStats::Counting() const {
  // Without a tool, as for the command-line program, every exchange counts.
  return !tool_ || (tool_->ModuleTable.Scanning == 0 && !tool_->ScanProgress.Running);
}

void LineStats::RequestWritten(const std::vector<uint8_t>& wire, bool ascii, int replyLength) {
  // Each write decides afresh, so a reply to a request skipped during a scan is ignored as well.
  out_ = Counting();
  if (!out_) return;
  station_ = StationOfRequest(wire, ascii);
  request_ = KeyOfWire(wire, ascii, replyLength);
  sentAt_ = clock_.MonotonicMs();
  ++line_.Requests;
  ++stations_[station_].Requests;
}

void LineStats::ReplyRead(const std::vector<uint8_t>& read, int counted, bool ascii, bool checkPassed) {
  if (!out_) return;
  // Cleared before sorting, so only the first frame after a request is counted; any later one
  // finds out_ false.
  out_ = false;
  ExchangeFigures& s = stations_[station_];
  if (!checkPassed) {
    ++line_.FailedChecks;
    ++s.FailedChecks;
    return;
  }
  // A good frame of another station, of another function or of another length (a
  // late reply to the request before) is no reply of the station asked.
  const ReplyFit fit = FitOf(request_, Unframe(read, counted, ascii).Pdu);
  if (fit != ReplyFit::Answers && fit != ReplyFit::Refused) {
    ++line_.WrongReplies;
    ++s.WrongReplies;
    return;
  }
  const int64_t ms = clock_.MonotonicMs() - sentAt_;
  line_.Replied(ms);
  s.Replied(ms);
}

void LineStats::ReplyTimedOut(const std::vector<uint8_t>&, bool) {
  if (!out_) return;
  out_ = false;
  ++line_.TimeOuts;
  ++stations_[station_].TimeOuts;
}

std::string FiguresText(const ExchangeFigures& f) {
  // Tenths by hand: the C library's would follow the desktop's decimal comma.
  const auto tenths = static_cast<int64_t>(std::llround(f.MeanMs() * 10));
  // The mean goes through tenths: 15.34 ms gives llround(153.4) = 153, shown as "15.3".
  const std::string mean = std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
  std::string text;
  if (f.Replies == 0)
    text = Placed(Tr("Stats", "请求 %1 · 应答 0 · 超时 %2 · 校验错 %3"),
                  {std::to_string(f.Requests), std::to_string(f.TimeOuts), std::to_string(f.FailedChecks)});
  else
    text = Placed(Tr("Stats", "请求 %1 · 应答 %2 · 超时 %3 · 校验错 %4 · 应答时间 %5/%6/%7 ms (p99 %8)"),
                  {std::to_string(f.Requests), std::to_string(f.Replies), std::to_string(f.TimeOuts),
                   std::to_string(f.FailedChecks), std::to_string(f.MinMs), mean, std::to_string(f.MaxMs),
                   std::to_string(f.PercentileMs(99))});
  if (f.WrongReplies > 0)
    text += Placed(Tr("Stats", " · 错应答 %1（他站、迟到或不符）"), {std::to_string(f.WrongReplies)});
  return text;
}

void PrintStats(std::ostream& out, const ExchangeFigures& f, bool json) {
  if (!json) {
    out << Placed(Tr("Stats", "统计：%1"), {FiguresText(f)}) << std::endl;
    return;
  }
  nlohmann::json o = {{"requests", f.Requests},
                      {"replies", f.Replies},
                      {"timeouts", f.TimeOuts},
                      {"failed_checks", f.FailedChecks},
                      {"wrong_replies", f.WrongReplies},
                      {"reply_ms", nullptr}};
  if (f.Replies > 0) {
    // Same tenths rounding as the text line, so both outputs show the same mean.
    const double mean = static_cast<double>(std::llround(f.MeanMs() * 10)) / 10;
    o["reply_ms"] = {{"min", f.MinMs}, {"mean", mean}, {"max", f.MaxMs}, {"p99", f.PercentileMs(99)}};
  }
  out << nlohmann::json{{"stats", o}}.dump() << std::endl;
}
