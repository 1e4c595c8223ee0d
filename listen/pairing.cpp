/*
 * Pairs the frames heard on a line into exchanges. A request is held as waiting until a reply that
 * fits it, the next request or the time-out ends it. Each ended exchange is returned to the caller
 * and counted both in the line's figures and in its station's. Take handles every piece in line
 * order and first expires an overdue request at the piece's start time; Tick does only that
 * expiry. Bytes that make no frame mark the waiting request spoilt, so its end counts as a failed
 * check rather than a time-out.
 */
#include "listen/pairing.h"

#include <algorithm>
#include <cmath>

#include "protocol/requests.h"

namespace {

StationKey StationOf(const HeardPiece& frame) {
  // The station is the PDU's first byte (-1 for an empty PDU) together with the framing, so the
  // same address heard in RTU and in ASCII counts as two stations.
  return {frame.Pdu.empty() ? -1 : frame.Pdu[0], frame.Framing == FrameFraming::Ascii};
}

}  // namespace

void HeardFigures::Replied(int64_t ms) {
  // A negative time is counted as 0, so no key of Times is negative.
  ms = std::max<int64_t>(ms, 0);
  ++Replies;
  // MinMs stays -1 until the first reply, which sets it outright.
  MinMs = MinMs < 0 ? ms : std::min(MinMs, ms);
  MaxMs = std::max(MaxMs, ms);
  TotalMs += ms;
  ++Times[ms];
}

double HeardFigures::MeanMs() const {
  return Replies == 0 ? 0.0 : static_cast<double>(TotalMs) / static_cast<double>(Replies);
}

int64_t HeardFigures::PercentileMs(double percent) const {
  if (Replies == 0) return -1;
  // Nearest rank: 10 replies at 95 percent give ceil(9.5) = 10, the largest time; 0 percent still
  // gives rank 1, the smallest. The loop walks Times in ascending order, adding counts until the
  // rank is reached.
  const auto rank = std::max<int64_t>(1, static_cast<int64_t>(std::ceil(percent / 100.0 * static_cast<double>(Replies))));
  int64_t seen = 0;
  for (const auto& [ms, count] : Times) {
    seen += count;
    if (seen >= rank) return ms;
  }
  // Reached only when percent is over 100, so the rank exceeds Replies.
  return MaxMs;
}

const HeardFigures& LinePairing::Of(StationKey station) const {
  // A shared all-zero figure for unknown stations, so that looking one up never inserts it into
  // stations_.
  static const HeardFigures none;
  const auto it = stations_.find(station);
  return it == stations_.end() ? none : it->second;
}

void LinePairing::EndUnanswered(std::vector<HeardExchange>& out) {
  HeardExchange e;
  // Precondition: a request is waiting, since waiting_ is dereferenced.
  e.Station = StationOf(*waiting_);
  e.Verdict = spoiltWhileWaiting_ ? HeardVerdict::FailedCheck : HeardVerdict::TimedOut;
  HeardFigures& s = stations_[e.Station];
  if (spoiltWhileWaiting_) {
    ++s.FailedChecks;
    ++line_.FailedChecks;
  } else {
    ++s.TimeOuts;
    ++line_.TimeOuts;
  }
  e.Request = std::move(waiting_);
  // Moving out of the optional leaves it engaged with an emptied piece, so it is reset explicitly.
  waiting_.reset();
  spoiltWhileWaiting_ = false;
  out.push_back(std::move(e));
}

void LinePairing::Expire(int64_t nowMs, std::vector<HeardExchange>& out) {
  // Strictly greater: a request waiting exactly timeoutMs_ still waits.
  if (waiting_ && nowMs - waiting_->LastMs > timeoutMs_) EndUnanswered(out);
}

bool LinePairing::Answers(const HeardPiece& reply) const {
  if (!waiting_ || waiting_->Framing != reply.Framing) return false;
  const ReplyFit fit = FitOf(KeyOfPdu(waiting_->Pdu, 0), reply.Pdu);
  return fit == ReplyFit::Answers || fit == ReplyFit::Refused;
}

std::vector<HeardExchange> LinePairing::Tick(int64_t nowMs) {
  std::vector<HeardExchange> out;
  Expire(nowMs, out);
  return out;
}

std::vector<HeardExchange> LinePairing::Take(const HeardPiece& piece) {
  std::vector<HeardExchange> out;
  // Expiry is judged at the piece's first byte, so a reply arriving after the time-out first ends
  // the request as timed out and is then a stray.
  Expire(piece.FirstMs, out);
  if (!piece.IsFrame) {
    line_.UnrecognisedBytes += static_cast<int64_t>(piece.Bytes.size());
    if (waiting_) spoiltWhileWaiting_ = true;
    return out;
  }
  const StationKey station = StationOf(piece);
  if (piece.Direction == FrameDirection::Reply && ShapeOf(piece.Pdu) == PduShape::Either && !Answers(piece)) {
    // A register write reads as the echo of the same write before it; once that one
    // has timed out, it is the master's next try.
    HeardPiece request = piece;
    request.Direction = FrameDirection::Request;
    // The recursion ends after one level, because the copy is a request and skips this branch.
    for (auto& e : Take(request)) out.push_back(std::move(e));
    return out;
  }
  if (piece.Direction == FrameDirection::Request) {
    // A new request ends the one still waiting as unanswered.
    if (waiting_) EndUnanswered(out);
    if (station.Address == 0) {
      ++line_.Broadcasts;
      ++stations_[station].Broadcasts;
      HeardExchange e;
      e.Verdict = HeardVerdict::Broadcast;
      e.Station = station;
      e.Request = piece;
      out.push_back(std::move(e));
      return out;
    }
    ++line_.Requests;
    ++stations_[station].Requests;
    waiting_ = piece;
    spoiltWhileWaiting_ = false;
    return out;
  }

  HeardExchange e;
  e.Station = station;
  e.Reply = piece;
  if (waiting_ && waiting_->Framing == piece.Framing) {
    const RequestKey key = KeyOfPdu(waiting_->Pdu, 0);
    const ReplyFit fit = FitOf(key, piece.Pdu);
    if (fit == ReplyFit::Answers || fit == ReplyFit::Refused) {
      e.Verdict = fit == ReplyFit::Answers ? HeardVerdict::Answered : HeardVerdict::Refused;
      // Clamped to 0 when the reply's first byte is stamped before the request's last.
      e.ReplyMs = std::max<int64_t>(0, piece.FirstMs - waiting_->LastMs);
      e.Result = DecodeReplyPdu(key.Start, piece.Pdu);
      HeardFigures& s = stations_[station];
      s.Replied(e.ReplyMs);
      line_.Replied(e.ReplyMs);
      if (fit == ReplyFit::Refused) {
        ++s.Refusals;
        ++line_.Refusals;
      }
      e.Request = std::move(waiting_);
      waiting_.reset();
      spoiltWhileWaiting_ = false;
      out.push_back(std::move(e));
      return out;
    }
  }
  e.Verdict = HeardVerdict::StrayReply;
  ++stations_[station].StrayReplies;
  ++line_.StrayReplies;
  out.push_back(std::move(e));
  return out;
}
