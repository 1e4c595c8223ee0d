#pragma once
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "link/link_observer.h"
#include "protocol/module_image.h"
#include "protocol/request_key.h"

struct Tool;
class Services;

// How the exchanges with one station (or with the whole line) went: requests sent,
// good replies, time-outs and replies whose check failed, and the time from the end
// of the request's write to the reply's arrival.
struct ExchangeFigures {
  int64_t Requests = 0;
  int64_t Replies = 0;
  int64_t TimeOuts = 0;
  int64_t FailedChecks = 0;
  int64_t WrongReplies = 0;  // good frames that were no answer: another station's, late, another function
  int64_t LastMs = -1;  // -1: no reply yet
  int64_t MinMs = -1;
  int64_t MaxMs = -1;
  int64_t TotalMs = 0;
  // Reply times in whole milliseconds and how often each came: the memory is bounded
  // by the time-out, however long the line runs.
  std::map<int64_t, int64_t> Times;

  void Replied(int64_t ms);
  double MeanMs() const;  // 0 with no reply
  // The reply time that `percent` of the replies did not exceed (nearest rank); -1 with none.
  int64_t PercentileMs(double percent) const;
};


// The station a request on the wire goes to (RTU: byte 0; ASCII: the two digits
// after ':'); nullopt-like {-1} for a frame too short to say.
StationKey StationOfRequest(const std::vector<uint8_t>& wire, bool ascii);

// Figures per station and for the line, since start or the last Reset, told by the
// link's three steps. A scan's probes are no station's exchanges and are left out.
class LineStats : public LinkObserver {
 public:
  // The window's figures leave its scans' probes out.
  explicit LineStats(Tool& t);
  // A program with no window and no scan counts every exchange.
  explicit LineStats(Services& clock) : clock_(clock) {}

  const ExchangeFigures& Line() const { return line_; }
  // The station's figures; all zero for a station never asked.
  const ExchangeFigures& Of(StationKey station) const;
  const std::map<StationKey, ExchangeFigures>& Stations() const { return stations_; }
  void Reset();

  void RequestWritten(const std::vector<uint8_t>& wire, bool ascii, int replyLength) override;
  void ReplyRead(const std::vector<uint8_t>& read, int counted, bool ascii, bool checkPassed) override;
  void ReplyTimedOut(const std::vector<uint8_t>& waiting, bool ascii) override;

 private:
  bool Counting() const;

  Services& clock_;
  const Tool* tool_ = nullptr;
  ExchangeFigures line_;
  std::map<StationKey, ExchangeFigures> stations_;
  bool out_ = false;  // a counted request waits for its reply
  StationKey station_;
  RequestKey request_;
  int64_t sentAt_ = 0;
};

// One line of figures, as the status bar shows the polled module's:
// "请求 120 · 应答 118 · 超时 2 · 校验错 0 · 应答时间 12/15.3/40 ms (p99 38)".
std::string FiguresText(const ExchangeFigures& f);

// korvex88-cli watch --stats at its end: the figures as one line of text, or with
// json one object {"stats": {"requests", "replies", "timeouts", "failed_checks",
// "reply_ms": {"min", "mean", "max", "p99"}}} (reply_ms null with no reply).
void PrintStats(std::ostream& out, const ExchangeFigures& f, bool json);
