#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "listen/frame_finder.h"

// The rate of a line that another master drives, found by listening: the port is
// opened at each rate of the list in turn for a while, and the rate is the one at which
// the bytes heard make whole frames that pass their checks. At a wrong rate the port
// hands over noise (each character is cut at the wrong bit times), which makes no frame
// or, rarely, one that passes its check by chance among many bytes that make none.
//
// Rates are the indices of the tool's rate list (0 for 1200 .. 5 for 38400). The caller
// opens the port at RateIndex(), feeds it what the port hands over and ticks it; when
// Tick says Switch it reopens the port at the new RateIndex().

// What was heard at one rate.
struct RateTrial {
  int RateIndex = 0;
  int64_t Frames = 0;             // frames whose check passed
  int64_t FrameBytes = 0;         // the bytes inside them
  int64_t UnrecognisedBytes = 0;  // bytes that made no frame
  // The part of the bytes heard that made frames, 0..1; 0 with nothing heard.
  double Share() const;
  int64_t Bytes() const { return FrameBytes + UnrecognisedBytes; }
};

class RateDetection {
 public:
  // The rates in the order they are tried: the tool's own 9600 first, then the faster
  // ones (a listener spends less time on them), then the slower ones.
  static constexpr int kOrder[] = {3, 4, 5, 2, 1, 0};
  static constexpr int kRates = 6;

  struct Settings {
    // How long each rate is listened to. A line polled by a master carries a frame
    // every few tens of milliseconds; this holds several exchanges even at 1200 bit/s.
    int64_t DwellMs = 1500;
    // A rate is taken at once when this many frames passed and this part of its bytes
    // made frames.
    int64_t SureFrames = 3;
    double SureShare = 0.9;
    // After every rate was tried: the rate with the largest part of its bytes in frames,
    // if it has at least this many frames and this part.
    int64_t LeastFrames = 2;
    double LeastShare = 0.5;
  };

  enum class Step : uint8_t {
    Stay,      // keep listening at RateIndex()
    Switch,    // reopen the port at RateIndex()
    Decided,   // Chosen() is the line's rate (RateIndex() too: reopen if it changed)
    Undecided, // every rate tried, none made frames enough: a new round begins at RateIndex()
  };

  RateDetection(FindFraming framing, int64_t startMs) : RateDetection(framing, startMs, Settings{}) {}
  RateDetection(FindFraming framing, int64_t startMs, Settings settings);

  int RateIndex() const { return kOrder[at_]; }
  // Bytes the port handed over at RateIndex(), received at `ms`.
  void Feed(const uint8_t* bytes, std::size_t count, int64_t ms);
  void Feed(const std::vector<uint8_t>& bytes, int64_t ms) { Feed(bytes.data(), bytes.size(), ms); }
  // Time has passed: what to do now. Switch, Decided and Undecided say it once.
  Step Tick(int64_t nowMs);

  std::optional<int> Chosen() const { return chosen_; }
  // What was heard at each rate of this round so far, the rate in use last.
  const std::vector<RateTrial>& Trials() const { return trials_; }
  // The round that ended Undecided last: what was heard at each rate.
  const std::vector<RateTrial>& LastRound() const { return lastRound_; }
  // The trial of the rate chosen; null until one is.
  const RateTrial* ChosenTrial() const;
  // No byte at all came in the round that ended last: the line is quiet rather than at
  // a rate the tool does not know.
  bool Quiet() const;

 private:
  void Count(const std::vector<HeardPiece>& pieces);
  void Begin(int64_t ms);
  bool Sure(const RateTrial& t) const;

  FindFraming framing_;
  Settings settings_;
  std::size_t at_ = 0;  // into kOrder
  int64_t since_ = 0;   // when the rate in use began
  FrameFinder finder_;
  std::vector<RateTrial> trials_;
  std::vector<RateTrial> lastRound_;
  std::optional<int> chosen_;
};
