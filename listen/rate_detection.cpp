/*
 * Finds the line's rate by listening at each rate of kOrder in turn, with a new frame finder for
 * each rate, and counts frames against unrecognised bytes in one trial per rate. Tick decides at
 * once when the current trial is sure; when the dwell time runs out it flushes the finder and
 * judges the trial again. It then switches to the next rate or, after the last, picks the best
 * trial that is good enough. With none good enough, the round is kept and a new one starts. Feed
 * does nothing once a rate is chosen.
 */
#include "listen/rate_detection.h"

#include <algorithm>

double RateTrial::Share() const {
  const int64_t all = Bytes();
  return all == 0 ? 0.0 : static_cast<double>(FrameBytes) / static_cast<double>(all);
}

RateDetection::RateDetection(FindFraming framing, int64_t startMs, Settings settings)
    : framing_(framing), settings_(settings), finder_(framing) {
  Begin(startMs);
}

void RateDetection::Begin(int64_t ms) {
  // The bytes of the rate before are of no use at this one: the finder starts afresh.
  finder_ = FrameFinder(framing_);
  since_ = ms;
  // Each trial is tagged with the rate in use, so trials_ holds the rates in the order they were
  // tried.
  trials_.push_back({RateIndex()});
}

void RateDetection::Count(const std::vector<HeardPiece>& pieces) {
  RateTrial& t = trials_.back();
  for (const HeardPiece& piece : pieces) {
    const auto n = static_cast<int64_t>(piece.Bytes.size());
    if (piece.IsFrame) {
      ++t.Frames;
      t.FrameBytes += n;
    } else {
      t.UnrecognisedBytes += n;
    }
  }
}

void RateDetection::Feed(const uint8_t* bytes, std::size_t count, int64_t ms) {
  // Once a rate is chosen, the chosen trial's counts no longer change.
  if (chosen_) return;
  Count(finder_.Feed(bytes, count, ms));
}

bool RateDetection::Sure(const RateTrial& t) const {
  return t.Frames >= settings_.SureFrames && t.Share() >= settings_.SureShare;
}

RateDetection::Step RateDetection::Tick(int64_t nowMs) {
  if (chosen_) return Step::Stay;
  if (Sure(trials_.back())) {
    chosen_ = RateIndex();
    return Step::Decided;
  }
  // An unsure rate keeps listening until DwellMs has passed since its start.
  if (nowMs - since_ < settings_.DwellMs) return Step::Stay;
  // The rate's time is up: what is held is judged as it stands.
  Count(finder_.Flush());
  if (Sure(trials_.back())) {
    chosen_ = RateIndex();
    return Step::Decided;
  }
  if (at_ + 1 < static_cast<std::size_t>(kRates)) {
    ++at_;
    Begin(nowMs);
    return Step::Switch;
  }
  // Every rate tried: the one whose bytes made frames the most, if it made enough.
  const RateTrial* best = nullptr;
  for (const RateTrial& t : trials_) {
    if (t.Frames < settings_.LeastFrames || t.Share() < settings_.LeastShare) continue;
    // Equal shares go to more frames; with a full tie the strict comparison keeps the rate tried
    // first.
    if (!best || t.Share() > best->Share() || (t.Share() == best->Share() && t.Frames > best->Frames)) best = &t;
  }
  if (best) {
    chosen_ = best->RateIndex;
    // at_ is moved to the chosen rate's place, so RateIndex() reports it and the caller can reopen
    // the port if it differs from the rate in use.
    at_ = static_cast<std::size_t>(std::find(std::begin(kOrder), std::end(kOrder), *chosen_) - std::begin(kOrder));
    return Step::Decided;
  }
  lastRound_ = std::move(trials_);
  // Cleared explicitly because a moved-from vector is not guaranteed empty.
  trials_.clear();
  at_ = 0;
  Begin(nowMs);
  return Step::Undecided;
}

const RateTrial* RateDetection::ChosenTrial() const {
  if (!chosen_) return nullptr;
  for (const RateTrial& t : trials_)
    if (t.RateIndex == *chosen_) return &t;
  return nullptr;
}

bool RateDetection::Quiet() const {
  // This is also true before any round has ended, since all_of over an empty list is true.
  return std::all_of(lastRound_.begin(), lastRound_.end(), [](const RateTrial& t) { return t.Bytes() == 0; });
}
