// Finding a line's rate by listening: at the line's own rate the port hands over the
// master's requests and the modules' replies; at any other it hands over noise (each
// character cut at the wrong bit times), made here from a fixed pseudo-random stream.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "listen/rate_detection.h"
#include "tests/support/module_wire.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Step = RateDetection::Step;

// One exchange of a poll: the image read of station 1 and its reply.
Bytes Exchange(bool ascii) {
  const Bytes request = {1, 3, 0x00, 48, 0x00, 7};
  const Bytes reply = {1, 3, 7, 0x05, 0x00, 0x40, 0x03, 0x00, 0x01, 0x80};
  Bytes wire = ascii ? WireAscii(request) : WireRtu(request);
  const Bytes back = ascii ? WireAscii(reply) : WireRtu(reply);
  wire.insert(wire.end(), back.begin(), back.end());
  return wire;
}

// What the port hands over in each slice of time at a rate other than the line's.
struct Noise {
  std::mt19937 random{7};
  Bytes Next(std::size_t n) {
    Bytes b(n);
    for (auto& byte : b) byte = static_cast<uint8_t>(random() & 0xFF);
    return b;
  }
};

enum class Heard { Frames, Noise, Nothing, FewFrames, FramesInNoise };

struct Line {
  int rateIndex = -1;                   // the line's rate; -1: none of the list
  Heard atRate = Heard::Frames;         // what the right rate hands over
  Heard elsewhere = Heard::Noise;       // what every other rate hands over
  bool ascii = false;
};

struct Outcome {
  std::vector<int> tried;  // the rates listened to, in order
  Step last = Step::Stay;
  int64_t atMs = 0;
  std::optional<int> chosen;
  const RateDetection* detection = nullptr;
};

// Plays the line to the detection in slices of 50 ms until it decides or gives up a round.
Outcome Play(RateDetection& d, const Line& line) {
  Noise noise;
  Outcome o;
  o.detection = &d;
  o.tried.push_back(d.RateIndex());
  int slice = 0;
  for (int64_t ms = 0; ms <= 60000; ms += 50, ++slice) {
    const Heard h = d.RateIndex() == line.rateIndex ? line.atRate : line.elsewhere;
    switch (h) {
      case Heard::Frames: d.Feed(Exchange(line.ascii), ms); break;
      case Heard::Noise: d.Feed(noise.Next(40), ms); break;
      case Heard::Nothing: break;
      // A master that polls every second and a half: one exchange while a rate is heard.
      case Heard::FewFrames:
        if (slice % 30 == 10) d.Feed(Exchange(line.ascii), ms);
        break;
      // A frame among much noise (the line's own rate seen through a bad cable, or a
      // frame that passed its check by chance).
      case Heard::FramesInNoise:
        d.Feed(noise.Next(200), ms);
        if (slice % 5 == 0) d.Feed(Exchange(line.ascii), ms);
        break;
    }
    const Step step = d.Tick(ms);
    if (step == Step::Switch) o.tried.push_back(d.RateIndex());
    if (step == Step::Decided || step == Step::Undecided) {
      o.last = step;
      o.atMs = ms;
      o.chosen = d.Chosen();
      return o;
    }
  }
  return o;
}

TEST(RateDetection, TheRateWhoseBytesMakeFramesIsTakenAndTheOthersAreNot) {
  struct Case {
    const char* what;
    Line line;
    FindFraming framing;
    std::vector<int> tried;
    std::optional<int> chosen;
  };
  const Case cases[] = {
      {"the tool's own rate, first tried", {3}, FindFraming::Auto, {3}, 3},
      {"19200, second", {4}, FindFraming::Rtu, {3, 4}, 4},
      {"1200, the last tried", {0}, FindFraming::Auto, {3, 4, 5, 2, 1, 0}, 0},
      {"ASCII at 4800", {2, Heard::Frames, Heard::Noise, true}, FindFraming::Ascii, {3, 4, 5, 2}, 2},
      {"ASCII at 4800 heard with auto", {2, Heard::Frames, Heard::Noise, true}, FindFraming::Auto, {3, 4, 5, 2}, 2},
      // Too few frames to be sure at once: taken once every rate has been heard.
      {"a slow master at 2400", {1, Heard::FewFrames}, FindFraming::Auto, {3, 4, 5, 2, 1, 0}, 1},
      // Frames found by chance in noise at every rate do not make a rate; the line's own
      // rate, with clean frames, wins.
      {"chance frames elsewhere", {5, Heard::Frames, Heard::FramesInNoise}, FindFraming::Auto, {3, 4, 5}, 5},
      {"no rate of the list", {-1}, FindFraming::Auto, {3, 4, 5, 2, 1, 0}, std::nullopt},
      {"a quiet line", {-1, Heard::Nothing, Heard::Nothing}, FindFraming::Auto, {3, 4, 5, 2, 1, 0}, std::nullopt},
      // RTU listened for on an ASCII line: no rate makes RTU frames.
      {"the other framing", {3, Heard::Frames, Heard::Noise, true}, FindFraming::Rtu, {3, 4, 5, 2, 1, 0}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RateDetection d(c.framing, 0);
    const Outcome o = Play(d, c.line);
    EXPECT_EQ(o.tried, c.tried);
    EXPECT_EQ(o.chosen, c.chosen);
    EXPECT_EQ(o.last, c.chosen ? Step::Decided : Step::Undecided);
    if (c.chosen) {
      EXPECT_EQ(d.RateIndex(), *c.chosen) << "the port is to listen at the rate chosen";
      ASSERT_NE(d.ChosenTrial(), nullptr);
      EXPECT_EQ(d.ChosenTrial()->RateIndex, *c.chosen);
      EXPECT_GT(d.ChosenTrial()->Frames, 0);
    }
  }
}

TEST(RateDetection, ASureRateIsTakenWithoutWaitingForTheRestOfItsTime) {
  RateDetection d(FindFraming::Auto, 0);
  const Outcome o = Play(d, {3});
  ASSERT_EQ(o.chosen, 3);
  EXPECT_LT(o.atMs, 1500) << "three clean exchanges are enough";
  const RateTrial& t = *d.ChosenTrial();
  EXPECT_GE(t.Frames, 3);
  EXPECT_EQ(t.UnrecognisedBytes, 0);
  EXPECT_DOUBLE_EQ(t.Share(), 1.0);
}

TEST(RateDetection, ARoundWithoutARateSaysWhetherTheLineWasQuietAndBeginsAgain) {
  for (const bool quiet : {true, false}) {
    SCOPED_TRACE(quiet ? "quiet" : "noise");
    RateDetection d(FindFraming::Auto, 0);
    const Outcome o = Play(d, {-1, Heard::Frames, quiet ? Heard::Nothing : Heard::Noise});
    ASSERT_EQ(o.last, Step::Undecided);
    EXPECT_EQ(d.Quiet(), quiet);
    ASSERT_EQ(d.LastRound().size(), 6u);
    for (const RateTrial& t : d.LastRound()) EXPECT_EQ(t.Bytes() == 0, quiet) << t.RateIndex;
    // The next round starts at the first rate again, and hears afresh.
    EXPECT_EQ(d.RateIndex(), RateDetection::kOrder[0]);
    ASSERT_EQ(d.Trials().size(), 1u);
    EXPECT_EQ(d.Trials().front().Bytes(), 0);
    // The master starts polling: the next round finds its rate.
    const Outcome next = Play(d, {3});
    EXPECT_EQ(next.chosen, 3);
  }
}

TEST(RateDetection, AFrameSplitAcrossTheSwitchIsNotCountedAtTheNextRate) {
  // The first half of a frame heard at 9600 and its second half at 19200 make nothing.
  RateDetection::Settings s;
  s.DwellMs = 100;
  RateDetection d(FindFraming::Rtu, 0, s);
  const Bytes e = Exchange(false);
  d.Feed(e.data(), 5, 10);
  ASSERT_EQ(d.Tick(100), Step::Switch);
  d.Feed(e.data() + 5, 3, 110);
  d.Tick(150);
  EXPECT_EQ(d.Trials().back().Frames, 0);
  EXPECT_EQ(d.Trials().front().Frames, 0);
}

}  // namespace
