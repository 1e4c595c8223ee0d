// The simulated line with every fault it can put on the wire, heard by the listener's
// frame finder and pairing: every good frame found, no frame invented, each spoilt or
// missing reply counted as what it was. The line's own record of each exchange (the
// request, the reply as sent, the fault) is the truth the listener is held to.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "listen/frame_finder.h"
#include "listen/pairing.h"
#include "sim/line.h"
#include "tests/sim/sim_support.h"
#include "tests/support/module_wire.h"

namespace {

// One piece the frame finder should report: a frame, or a run of bytes that is not one. Direction
// is compared for frames only.
struct Expected {
  bool isFrame;
  sim::Bytes bytes;
  FrameDirection direction = FrameDirection::Request;
};

void Add(std::vector<Expected>& out, bool isFrame, const sim::Bytes& bytes, FrameDirection direction) {
  // Silent replies are empty and add no piece.
  if (bytes.empty()) return;
  // Non-frame bytes right after non-frame bytes join the previous run, so an unbroken stretch of
  // junk is expected as a single piece.
  if (!isFrame && !out.empty() && !out.back().isFrame) {
    out.back().bytes.insert(out.back().bytes.end(), bytes.begin(), bytes.end());
    return;
  }
  out.push_back({isFrame, bytes, direction});
}

TEST(HeardLine, EveryGoodFrameOfASpoiltLineIsFoundAndNothingIsInvented) {
  const std::vector<sim::Module> modules{simtest::KnownModule(1, sim::Framing::Rtu),
                                         simtest::KnownModule(2, sim::Framing::Rtu),
                                         simtest::KnownModule(3, sim::Framing::Ascii)};
  sim::FaultPlan plan;
  for (int k = 0; k < sim::kFaultKinds; ++k) plan.percent[k] = 5;
  sim::Line spoilt(modules, plan, 11);
  // The clean line has no plan, so for the same request its reply is what the spoilt line would
  // have sent unspoilt; both are stilled so their modules stay alike.
  sim::Line clean(modules);
  spoilt.setLiving(false);
  clean.setLiving(false);

  // The module's reads and identity, and a foreign master's shorter read.
  const std::vector<sim::Bytes> asks{{0, 3, 0x00, 0x00, 0x00, 16}, {0, 3, 0x00, 16, 0x00, 16}, {0, 3, 0x00, 48, 0x00, 7},
                                     {0, 3, 0x00, 32, 0x00, 1},    {0, 3, 0x00, 32, 0x00, 7},  {0, 1, 0x00, 36, 0x00, 16},
                                     {0, 1, 0x00, 52, 0x00, 16},   {0, 17},                    {0, 3, 0x00, 2, 0x00, 3}};
  sim::Bytes stream;
  std::vector<Expected> expected;
  std::array<int, sim::kFaultKinds> faults{};
  int answered = 0;
  for (int i = 0; i < 3000; ++i) {
    sim::Bytes pdu = asks[static_cast<std::size_t>(i) % asks.size()];
    // Stations rotate 1, 2, 3, and 3 divides the 9 asks, so each ask always goes to one station (i
    // = 4: ask 4, station 2).
    pdu[0] = static_cast<uint8_t>(1 + i % 3);
    // Station 3 is the ASCII module, so only its requests are ASCII-framed.
    const bool ascii = pdu[0] == 3;
    const sim::Bytes request = ascii ? WireAscii(pdu) : WireRtu(pdu);
    const auto exchanges = spoilt.receive(request);
    const auto truth = clean.receive(request);
    // One whole request per call gives exactly one exchange on each line.
    ASSERT_EQ(exchanges.size(), 1u);
    ASSERT_EQ(truth.size(), 1u);
    const sim::Bytes& sent = exchanges[0].reply;
    const sim::Bytes& good = truth[0].reply;
    stream.insert(stream.end(), request.begin(), request.end());
    stream.insert(stream.end(), sent.begin(), sent.end());
    Add(expected, true, request, FrameDirection::Request);
    if (!exchanges[0].fault) {
      Add(expected, true, sent, FrameDirection::Reply);
      ++answered;
      continue;
    }
    ++faults[static_cast<int>(*exchanges[0].fault)];
    switch (*exchanges[0].fault) {
      case sim::FaultKind::Noise:
        ASSERT_GT(sent.size(), good.size());
        // The noise is whatever the sent reply has beyond the good one; it is expected as junk
        // before the good reply, which still counts as answered.
        Add(expected, false, {sent.begin(), sent.end() - static_cast<std::ptrdiff_t>(good.size())}, FrameDirection::Request);
        Add(expected, true, good, FrameDirection::Reply);
        ++answered;
        break;
      // The reply is still a whole frame, only under another address, so it is found as a frame.
      case sim::FaultKind::OtherAddress: Add(expected, true, sent, FrameDirection::Reply); break;
      // Garbage, Short and BadCheck replies are junk; Silence sends nothing, which Add drops.
      default: Add(expected, false, sent, FrameDirection::Request); break;
    }
  }
  // Each kind must strike at least once in 3000 requests, or its expectations go untested.
  for (int count : faults) ASSERT_GT(count, 0) << "every fault is on the line";

  // Heard in pieces of any size, as a port hands them over.
  FrameFinder finder(FindFraming::Auto);
  LinePairing pairing;
  std::vector<HeardPiece> pieces;
  std::mt19937 random(5);
  for (std::size_t at = 0; at < stream.size();) {
    // Chunks of 1 to 64 bytes come from a fixed seed, so the split is the same on every run.
    const std::size_t n = std::min<std::size_t>(1 + random() % 64, stream.size() - at);
    for (auto& p : finder.Feed(stream.data() + at, n, static_cast<int64_t>(at))) pieces.push_back(std::move(p));
    at += n;
  }
  // Flush hands over whatever the finder still holds at the end of the stream.
  for (auto& p : finder.Flush()) pieces.push_back(std::move(p));

  // Equal counts mean no frame was lost or invented before the byte-for-byte comparison.
  ASSERT_EQ(pieces.size(), expected.size());
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    SCOPED_TRACE("piece " + std::to_string(i) + ": " + simtest::HexOf(expected[i].bytes));
    ASSERT_EQ(pieces[i].IsFrame, expected[i].isFrame) << simtest::HexOf(pieces[i].Bytes);
    ASSERT_EQ(pieces[i].Bytes, expected[i].bytes);
    if (expected[i].isFrame) {
      EXPECT_EQ(pieces[i].Direction, expected[i].direction);
    }
  }

  int verdicts[6] = {};
  for (const auto& p : pieces)
    for (const auto& e : pairing.Take(p)) ++verdicts[static_cast<int>(e.Verdict)];
  // Ticking far past the last byte settles every request still waiting as timed out.
  for (const auto& e : pairing.Tick(1'000'000'000)) ++verdicts[static_cast<int>(e.Verdict)];
  auto count = [&faults](sim::FaultKind k) { return faults[static_cast<int>(k)]; };
  EXPECT_EQ(verdicts[static_cast<int>(HeardVerdict::Answered)], answered);
  EXPECT_EQ(verdicts[static_cast<int>(HeardVerdict::FailedCheck)],
            count(sim::FaultKind::Garbage) + count(sim::FaultKind::Short) + count(sim::FaultKind::BadCheck));
  // A reply under another address leaves its request unanswered, so it counts both as a timeout
  // and as a stray reply.
  EXPECT_EQ(verdicts[static_cast<int>(HeardVerdict::TimedOut)],
            count(sim::FaultKind::Silence) + count(sim::FaultKind::OtherAddress));
  EXPECT_EQ(verdicts[static_cast<int>(HeardVerdict::StrayReply)], count(sim::FaultKind::OtherAddress));
  // All 3000 requests are counted, including those that met a fault.
  EXPECT_EQ(pairing.Line().Requests, 3000);
}

}  // namespace
