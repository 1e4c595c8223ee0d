// What the pairing of heard frames makes of their times and contents: reply times
// from the request's last byte to the reply's first, the figures per station, the
// time-out, and a reply's contents filed into the station's image.
#include <gtest/gtest.h>

#include <vector>

#include "listen/frame_finder.h"
#include "listen/pairing.h"
#include "tests/support/module_wire.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The finder and the pairing, fed frame by frame at given times.
struct Listener {
  FrameFinder finder{FindFraming::Auto};
  LinePairing pairing;
  std::vector<HeardExchange> exchanges;

  void Hear(const Bytes& bytes, int64_t firstMs, int64_t lastMs) {
    Take(finder.Feed(bytes.data(), bytes.size() - 1, firstMs));
    Take(finder.Feed(bytes.data() + bytes.size() - 1, 1, lastMs));
  }
  void Quiet(int64_t ms) {
    Take(finder.Flush());
    for (auto& e : pairing.Tick(ms)) exchanges.push_back(std::move(e));
  }
  void Take(const std::vector<HeardPiece>& pieces) {
    for (const auto& p : pieces)
      for (auto& e : pairing.Take(p)) exchanges.push_back(std::move(e));
  }
};

const Bytes kReadImage1 = WireRtu({1, 3, 0x00, 48, 0x00, 7});
const Bytes kImage1 = WireRtu({1, 3, 7, 0x05, 0x00, 0x40, 0x03, 0x00, 0x01, 0x80});

TEST(LinePairing, ReplyTimesRunFromTheRequestsLastByteToTheRepliesFirst) {
  Listener l;
  // Reply times 12, 30 and 5 ms; the request itself takes 4 ms on the line.
  for (auto [at, reply] : {std::pair{100, 12}, {300, 30}, {500, 5}}) {
    l.Hear(kReadImage1, at, at + 4);
    l.Hear(kImage1, at + 4 + reply, at + 4 + reply + 6);
  }
  l.Hear(kReadImage1, 700, 704);  // never answered
  l.Hear(WireRtu({9, 3, 0x00, 48, 0x00, 7}), 900, 904);
  l.Quiet(10'000);

  ASSERT_EQ(l.exchanges.size(), 5u);
  EXPECT_EQ(l.exchanges[0].ReplyMs, 12);
  EXPECT_EQ(l.exchanges[1].ReplyMs, 30);
  EXPECT_EQ(l.exchanges[2].ReplyMs, 5);
  const HeardFigures& one = l.pairing.Of({1, false});
  EXPECT_EQ(one.Requests, 4);
  EXPECT_EQ(one.Replies, 3);
  EXPECT_EQ(one.TimeOuts, 1);
  EXPECT_EQ(one.MinMs, 5);
  EXPECT_EQ(one.MaxMs, 30);
  EXPECT_NEAR(one.MeanMs(), 47.0 / 3, 1e-9);
  EXPECT_EQ(one.PercentileMs(99), 30);
  EXPECT_EQ(one.PercentileMs(50), 12);
  const HeardFigures& nine = l.pairing.Of({9, false});
  EXPECT_EQ(nine.Requests, 1);
  EXPECT_EQ(nine.TimeOuts, 1);
  EXPECT_EQ(nine.PercentileMs(99), -1);
  EXPECT_EQ(l.pairing.Line().Requests, 5);
  EXPECT_EQ(l.pairing.Line().Replies, 3);
  // The same station in the other framing is another row.
  EXPECT_EQ(l.pairing.Of({1, true}).Requests, 0);
}

TEST(LinePairing, ARequestTimesOutOnceItsTimeHasPassedAndALateReplyAnswersNothing) {
  Listener l;
  l.pairing.SetTimeoutMs(200);
  l.Hear(kReadImage1, 100, 104);
  l.Quiet(304);
  EXPECT_TRUE(l.exchanges.empty());
  l.Quiet(305);
  ASSERT_EQ(l.exchanges.size(), 1u);
  EXPECT_EQ(l.exchanges[0].Verdict, HeardVerdict::TimedOut);
  ASSERT_TRUE(l.exchanges[0].Request.has_value());
  EXPECT_EQ(l.exchanges[0].Request->Bytes, kReadImage1);

  // Without a tick, the late reply's arrival shows the time-out as well.
  l.exchanges.clear();
  l.Hear(kReadImage1, 1000, 1004);
  l.Hear(kImage1, 1300, 1306);
  ASSERT_EQ(l.exchanges.size(), 2u);
  EXPECT_EQ(l.exchanges[0].Verdict, HeardVerdict::TimedOut);
  EXPECT_EQ(l.exchanges[1].Verdict, HeardVerdict::StrayReply);
  EXPECT_EQ(l.pairing.Of({1, false}).StrayReplies, 1);
  EXPECT_EQ(l.pairing.Of({1, false}).Replies, 0);
}

// A register write and its echo are the same bytes. One right after the write is its
// echo; one after the write has timed out is the master trying again, and the echo
// that follows answers the new try.
TEST(LinePairing, ARepeatedRegisterWriteIsAnEchoOnlyWithinTheTimeOut) {
  const Bytes write = WireRtu({1, 6, 0x00, 32, 0x00, 0x01});
  struct Case {
    std::vector<int64_t> gaps;  // before each frame after the first
    std::vector<FrameDirection> directions;
    std::vector<HeardVerdict> verdicts;
  };
  using D = FrameDirection;
  using V = HeardVerdict;
  const Case cases[] = {
      {{20}, {D::Request, D::Reply}, {V::Answered}},
      {{1500}, {D::Request, D::Request}, {V::TimedOut, V::TimedOut}},
      {{1500, 5}, {D::Request, D::Request, D::Reply}, {V::TimedOut, V::Answered}},
      {{5, 300, 5}, {D::Request, D::Reply, D::Request, D::Reply}, {V::Answered, V::Answered}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.gaps));
    Listener l;
    std::vector<FrameDirection> directions;
    int64_t at = 0;
    for (std::size_t i = 0; i <= c.gaps.size(); ++i) {
      if (i > 0) at += c.gaps[i - 1];
      for (const auto& p : l.finder.Feed(write, at)) {
        directions.push_back(p.Direction);
        for (auto& e : l.pairing.Take(p)) l.exchanges.push_back(std::move(e));
      }
      at += 8;
    }
    l.Quiet(100'000);
    std::vector<HeardVerdict> verdicts;
    for (const auto& e : l.exchanges) verdicts.push_back(e.Verdict);
    EXPECT_EQ(directions, c.directions);
    EXPECT_EQ(verdicts, c.verdicts);
  }
}

TEST(LinePairing, AnAnsweredReadFilesIntoTheStationsImage) {
  Listener l;
  Bytes values{1, 3, 32};
  for (int i = 0; i < 16; ++i) {
    values.push_back(static_cast<uint8_t>(i));
    values.push_back(static_cast<uint8_t>(2 * i));
  }
  l.Hear(WireAscii({1, 3, 0x00, 0x00, 0x00, 16}), 0, 10);
  l.Hear(WireAscii(values), 20, 40);
  l.Hear(WireAscii({1, 3, 0x00, 48, 0x00, 7}), 50, 60);
  l.Hear(WireAscii({1, 3, 7, 0x05, 0x00, 0x40, 0x03, 0x00, 0x01, 0x80}), 70, 80);
  l.Quiet(100);

  ModuleImage image;
  for (const auto& e : l.exchanges) {
    ASSERT_EQ(e.Verdict, HeardVerdict::Answered);
    ApplyToImage(image, e.Result, e.Reply->LastMs);
  }
  ASSERT_TRUE(image.Known(ImagePart::TimerValues));
  EXPECT_EQ(image.TimerValues[0], 0);
  EXPECT_EQ(image.TimerValues[1], 256 + 2);
  EXPECT_EQ(image.TimerValues[15], 15 * 256 + 30);
  ASSERT_TRUE(image.Known(ImagePart::BitImage));
  EXPECT_EQ(image.Di[0], 1);
  EXPECT_EQ(image.Di[1], 0);
  EXPECT_EQ(image.Di[2], 1);
  EXPECT_EQ(image.Di[22], 1);  // bit 6 of the third input byte
  EXPECT_EQ(image.Do[0], 1);
  EXPECT_EQ(image.Do[1], 1);
  EXPECT_EQ(image.V[15], 1);
  // What the other master never read stays unknown.
  EXPECT_FALSE(image.Known(ImagePart::CounterValues));
  EXPECT_FALSE(image.Known(ImagePart::TimerFlags));
}

}  // namespace
