#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "listen/frame_finder.h"
#include "protocol/module_image.h"
#include "protocol/reply.h"
#include "protocol/request_key.h"

// Pairs the frames heard on a line with each other: a request and the reply that
// follows it from the same station, and keeps the figures of each station as the
// tool keeps its own (requests, replies, time-outs, failed checks, reply times).

enum class HeardVerdict : uint8_t {
  Answered,     // a reply that answers the request
  Refused,      // the station answered with an exception code
  TimedOut,     // no reply before the next request or the time-out
  FailedCheck,  // no reply, and bytes that made no frame came where it was due
  Broadcast,    // a request to station 0: nobody answers it
  StrayReply,   // a reply that answers no request waiting (another station's, late, twice)
};

struct HeardExchange {
  HeardVerdict Verdict = HeardVerdict::TimedOut;
  StationKey Station;                // the request's, or the stray reply's
  std::optional<HeardPiece> Request;
  std::optional<HeardPiece> Reply;
  int64_t ReplyMs = -1;              // from the request's last byte to the reply's first
  ReplyResult Result;                // Answered and Refused: what the reply says
};

struct HeardFigures {
  int64_t Requests = 0;      // requests that wait for a reply (broadcasts not among them)
  int64_t Replies = 0;       // replies that answered, refusals included
  int64_t Refusals = 0;
  int64_t TimeOuts = 0;
  int64_t FailedChecks = 0;
  int64_t StrayReplies = 0;
  int64_t Broadcasts = 0;
  int64_t UnrecognisedBytes = 0;  // the line's only: bytes that made no frame
  int64_t MinMs = -1;
  int64_t MaxMs = -1;
  int64_t TotalMs = 0;
  // Reply times in whole milliseconds and how often each came: a reply later than the
  // time-out answers nothing, so this holds at most time-out + 1 entries.
  std::map<int64_t, int64_t> Times;

  void Replied(int64_t ms);
  double MeanMs() const;  // 0 with no reply
  // The reply time that `percent` of the replies did not exceed (nearest rank); -1 with none.
  int64_t PercentileMs(double percent) const;
};

class LinePairing {
 public:
  static constexpr int64_t kDefaultTimeoutMs = 1000;
  explicit LinePairing(int64_t timeoutMs = kDefaultTimeoutMs) : timeoutMs_(timeoutMs) {}
  void SetTimeoutMs(int64_t ms) { timeoutMs_ = ms; }

  // A piece from the frame finder, in the order of the line. Returns the exchanges it
  // ends: a request's time-out that its arrival shows, and the pair or stray it makes.
  // A frame that reads both ways and that the finder took for a reply, but that
  // answers no request waiting (the finder's reply time-out was longer), is taken as
  // a request.
  std::vector<HeardExchange> Take(const HeardPiece& piece);
  // Time has passed with nothing heard: a request waiting longer than the time-out
  // ends unanswered.
  std::vector<HeardExchange> Tick(int64_t nowMs);

  const HeardFigures& Line() const { return line_; }
  const std::map<StationKey, HeardFigures>& Stations() const { return stations_; }
  // The station's figures; all zero for a station never heard.
  const HeardFigures& Of(StationKey station) const;

 private:
  void Expire(int64_t nowMs, std::vector<HeardExchange>& out);
  // Whether a reply answers the request waiting (a refusal included).
  bool Answers(const HeardPiece& reply) const;
  void EndUnanswered(std::vector<HeardExchange>& out);

  int64_t timeoutMs_;
  std::optional<HeardPiece> waiting_;  // the request a reply is due for
  bool spoiltWhileWaiting_ = false;
  HeardFigures line_;
  std::map<StationKey, HeardFigures> stations_;
};
