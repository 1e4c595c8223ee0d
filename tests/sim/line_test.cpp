// The line as a byte stream: how requests are cut from it, how faults spoil
// replies, and how the modules live as the line's clock moves.
#include <gtest/gtest.h>

#include "frame/crc16.h"
#include "sim/line.h"
#include "tests/sim/sim_support.h"

namespace {

using simtest::Chars;
using simtest::Hex;
using simtest::HexOf;
using simtest::KnownLine;
using simtest::TextOf;

const char* const kIdentity1 = "01 11 10 56 41 4E 54 52 4F 4B 4F 52 56 45 58 38 38 01 00 B0 45";
const char* const kRunState1 = "01 03 01 00 F0 48";

// Empty replies add empty text, so a request nobody answers still shows as a separator.
std::string RepliesOf(const std::vector<sim::Exchange>& exchanges) {
  std::string text;
  for (std::size_t i = 0; i < exchanges.size(); ++i) text += (i ? " | " : "") + HexOf(exchanges[i].reply);
  return text;
}

TEST(LineStream, RequestFedByteByByteIsAnsweredWhenWhole) {
  sim::Line line = KnownLine();
  const sim::Bytes request = Hex("01 03 00 20 00 01 85 C0");
  // Every byte but the last yields no exchange; the last byte completes the frame.
  for (std::size_t i = 0; i + 1 < request.size(); ++i)
    EXPECT_TRUE(line.receive({request[i]}).empty()) << "after byte " << i;
  EXPECT_EQ(RepliesOf(line.receive({request.back()})), kRunState1);

  const std::string ascii = ":030300200001D9\r\n";
  // The ASCII request is not complete at its '\r'; only the final '\n' ends it.
  for (std::size_t i = 0; i + 1 < ascii.size(); ++i) EXPECT_TRUE(line.receive({uint8_t(ascii[i])}).empty());
  // at(0) throws when no exchange comes back, failing the test instead of reading past the end.
  EXPECT_EQ(TextOf(line.receive({'\n'}).at(0).reply), ":03030101F8\r\n");
}

TEST(LineStream, CutsRequestsFromOneChunk) {
  struct Case {
    const char* what;
    sim::Bytes chunk;
    std::string replies;
  };
  auto join = [](std::initializer_list<sim::Bytes> parts) {
    sim::Bytes all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  // Junk ahead of a request is skipped and a new ':' restarts an ASCII frame. A request for an
  // absent station still yields an exchange with an empty reply, shown as a leading " | ".
  const Case cases[] = {
      {"two RTU requests", join({Hex("01 11 C0 2C"), Hex("01 03 00 20 00 01 85 C0")}),
       std::string(kIdentity1) + " | " + kRunState1},
      {"noise bytes before an RTU request", join({Hex("FF 00 13"), Hex("01 11 C0 2C")}), kIdentity1},
      {"junk before an ASCII request", join({Hex("FF 9E"), Chars(":0711E8\r\n")}),
       HexOf(Chars(":07111056414E54524F4B4F5256455838380100AE\r\n"))},
      {"an ASCII frame broken off by a new ':'", Chars(":0311:030300200001D9\r\n"),
       HexOf(Chars(":03030101F8\r\n"))},
      {"a request for nobody, then one for station 1", join({Hex("02 11 C0 DC"), Hex("01 11 C0 2C")}),
       std::string(" | ") + kIdentity1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sim::Line line = KnownLine();
    auto exchanges = line.receive(c.chunk);
    // advance(20) gives the line the gap that ends anything still pending in the chunk.
    for (auto& e : line.advance(20)) exchanges.push_back(e);  // the gap after the chunk
    EXPECT_EQ(RepliesOf(exchanges), c.replies);
  }
}

TEST(LineStream, RtuStationWhoseAddressIsTheColon) {
  // Station 58 is 0x3A, the ASCII ':' character, so an RTU request from this address must still be
  // read as RTU.
  sim::Line line({simtest::KnownModule(58, sim::Framing::Rtu)});
  EXPECT_EQ(HexOf(line.respond(Hex("3A 11 D3 1C"))),
            "3A 11 10 56 41 4E 54 52 4F 4B 4F 52 56 45 58 38 38 01 00 59 64");
}

// A gap ends whatever is pending: a frame cut short is lost and does not spoil
// the next request; a function without a length of its own is ended by it.
TEST(LineStream, GapEndsAPendingFrame) {
  sim::Line line = KnownLine();
  // Three bytes of a request and then a gap: they are dropped, as bytesDiscarded shows, and the
  // next request is answered alone.
  EXPECT_TRUE(line.receive(Hex("01 03 00")).empty());
  EXPECT_TRUE(line.advance(20).empty());
  EXPECT_EQ(RepliesOf(line.receive(Hex("01 11 C0 2C"))), kIdentity1);
  EXPECT_EQ(line.counts().bytesDiscarded, 3u);

  EXPECT_TRUE(line.receive(Hex("01 04 00 00 00 01 31 CA")).empty());
  // This request gets nothing until the gap is whole: 19 is not enough, and one more unit ends the
  // frame and brings the reply.
  EXPECT_TRUE(line.advance(19).empty());
  EXPECT_EQ(RepliesOf(line.advance(1)), "01 84 01 82 C0");
}

TEST(LineStream, CountsRequestsAndReplies) {
  sim::Line line = KnownLine();
  line.respond(Hex("01 11 C0 2C"));
  line.respond(Hex("02 11 C0 DC"));    // seen, nobody answers
  line.respond(Hex("01 11 C0 2D"));    // bad CRC: not a request
  line.respond(Chars(":0311EC\r\n"));
  // The bad-CRC frame is not counted and the one for nobody is, giving 3 seen; station 1 and ASCII
  // station 3 answer, giving 2 sent.
  EXPECT_EQ(line.counts().requestsSeen, 3u);
  EXPECT_EQ(line.counts().repliesSent, 2u);
  EXPECT_EQ(line.counts().faultsInjected, 0u);
}

// ---- Faults ----

sim::FaultPlan Only(sim::FaultKind kind, int percent = 100) {
  // The default of 100 percent spoils every reply with the one kind.
  sim::FaultPlan plan;
  plan[kind] = percent;
  return plan;
}

sim::Line FaultyLine(sim::FaultPlan plan, uint32_t seed) {
  sim::Line line({simtest::KnownModule(1, sim::Framing::Rtu), simtest::KnownModule(3, sim::Framing::Ascii)},
                 plan, seed);
  // Stilled so module state stays put between requests and replies stay comparable with the
  // constants.
  line.setLiving(false);
  return line;
}

TEST(Faults, EachKindSpoilsTheReplyItsWay) {
  const sim::Bytes good = Hex(kIdentity1);
  const std::string goodAscii = ":03111056414E54524F4B4F5256455838380100B2\r\n";
  // Twenty seeds cover different random choices within each kind.
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    {
      auto line = FaultyLine(Only(sim::FaultKind::Garbage), seed);
      const auto r = line.respond(Hex("01 11 C0 2C"));
      // Garbage keeps the length but changes the bytes.
      EXPECT_EQ(r.size(), good.size());
      EXPECT_NE(r, good);
    }
    {
      auto line = FaultyLine(Only(sim::FaultKind::Short), seed);
      const auto r = line.respond(Hex("01 11 C0 2C"));
      ASSERT_FALSE(r.empty());
      ASSERT_LT(r.size(), good.size());
      // Short is a non-empty leading part of the good reply.
      EXPECT_TRUE(std::equal(r.begin(), r.end(), good.begin()));
    }
    {
      auto line = FaultyLine(Only(sim::FaultKind::BadCheck), seed);
      const auto r = line.respond(Hex("01 11 C0 2C"));
      ASSERT_EQ(r.size(), good.size());
      // Crc16 over a whole frame including its own check is 0 when the check is right, so nonzero
      // means the check was spoilt; the bytes before it are untouched.
      EXPECT_NE(Crc16(r.data(), r.size()), 0);
      EXPECT_TRUE(std::equal(r.begin(), r.end() - 2, good.begin()));
      const std::string a = TextOf(line.respond(Chars(":0311EC\r\n")));
      ASSERT_EQ(a.size(), goodAscii.size());
      // In ASCII the last four characters are the two check digits and CR LF; only the digits
      // change.
      EXPECT_EQ(a.substr(0, a.size() - 4), goodAscii.substr(0, a.size() - 4));
      EXPECT_NE(a.substr(a.size() - 4), goodAscii.substr(a.size() - 4));
      EXPECT_EQ(a.substr(a.size() - 2), "\r\n");
    }
    {
      auto line = FaultyLine(Only(sim::FaultKind::Silence), seed);
      EXPECT_TRUE(line.respond(Hex("01 11 C0 2C")).empty());
    }
    {
      auto line = FaultyLine(Only(sim::FaultKind::Noise), seed);
      const auto r = line.respond(Hex("01 11 C0 2C"));
      ASSERT_GE(r.size(), good.size() + 1);
      ASSERT_LE(r.size(), good.size() + 4);
      // Noise is 1 to 4 extra bytes ahead of the unchanged reply.
      EXPECT_TRUE(std::equal(good.begin(), good.end(), r.end() - static_cast<long>(good.size())));
    }
    {
      auto line = FaultyLine(Only(sim::FaultKind::OtherAddress), seed);
      const auto r = line.respond(Hex("01 11 C0 2C"));
      ASSERT_EQ(r.size(), good.size());
      // The check still holds over the changed address, and everything between address and check
      // is the good reply.
      EXPECT_EQ(Crc16(r.data(), r.size()), 0);
      EXPECT_NE(r[0], 0x01);
      EXPECT_TRUE(std::equal(r.begin() + 1, r.end() - 2, good.begin() + 1));
    }
  }
}

std::vector<sim::Bytes> ServeMany(sim::Line& line, int requests) {
  std::vector<sim::Bytes> replies;
  for (int i = 0; i < requests; ++i) {
    // One RTU and one ASCII request per round, so 200 rounds give 400 replies.
    replies.push_back(line.respond(Hex("01 03 00 30 00 07 04 07")));
    replies.push_back(line.respond(Chars(":030300200001D9\r\n")));
  }
  return replies;
}

TEST(Faults, ReproducibleBySeed) {
  sim::FaultPlan plan;
  plan[sim::FaultKind::Garbage] = 5;
  plan[sim::FaultKind::Short] = 5;
  plan[sim::FaultKind::BadCheck] = 5;
  plan[sim::FaultKind::Silence] = 5;
  plan[sim::FaultKind::Noise] = 5;
  plan[sim::FaultKind::OtherAddress] = 5;
  auto a = FaultyLine(plan, 42);
  auto b = FaultyLine(plan, 42);
  auto c = FaultyLine(plan, 43);
  const auto first = ServeMany(a, 200);
  // The same plan and seed give identical replies and per-kind counts; another seed gives a
  // different sequence.
  EXPECT_EQ(first, ServeMany(b, 200));
  EXPECT_NE(first, ServeMany(c, 200));
  EXPECT_EQ(a.counts().faults, b.counts().faults);
  // 400 replies at 30 %: about 120 faults, each kind struck some.
  EXPECT_GT(a.counts().faultsInjected, 80u);
  EXPECT_LT(a.counts().faultsInjected, 160u);
  for (int k = 0; k < sim::kFaultKinds; ++k) EXPECT_GT(a.counts().faults[k], 0u) << k;
  // A silenced reply is not counted as sent; every other fault still sends bytes.
  EXPECT_EQ(a.counts().repliesSent, 400u - a.counts().faults[int(sim::FaultKind::Silence)]);
}

TEST(Faults, NoPlanNoFaults) {
  // An empty plan leaves every reply unspoilt.
  auto line = FaultyLine({}, 7);
  for (const auto& r : ServeMany(line, 50)) EXPECT_FALSE(r.empty());
  EXPECT_EQ(line.counts().faultsInjected, 0u);
}

// ---- The living module ----

TEST(LivingModule, InputsToggleTimersAndCountersCount) {
  sim::Module m = sim::MakeModule(1, sim::Framing::Rtu);
  ASSERT_FALSE(m.di[0]);
  m.advance(1000);  // ten timer ticks, no input has toggled
  EXPECT_EQ(m.timerValue[0], 10);
  EXPECT_FALSE(m.di[0]);
  m.advance(1000);  // 2 s: input 0 rises (every 2 s), input 1 not yet (every 3 s)
  EXPECT_TRUE(m.di[0]);
  EXPECT_FALSE(m.di[1]);
  EXPECT_EQ(m.counterValue[0], 1);
  m.advance(3000);  // 5 s: timer 0 reaches its preset of 50 ticks: flag on, from 0 again
  EXPECT_TRUE(m.timerFlag[0]);
  EXPECT_EQ(m.timerValue[0], 0);
  // Timer 1 reads 50 with its flag off, so its preset lies above 50.
  EXPECT_EQ(m.timerValue[1], 50);
  EXPECT_FALSE(m.timerFlag[1]);
  m.advance(13000);  // 18 s: input 0 rose at 2, 6, 10, 14, 18 s: counter 0 hits its preset 5
  EXPECT_TRUE(m.counterFlag[0]);
  EXPECT_EQ(m.counterValue[0], 0);
  EXPECT_TRUE(m.timerFlag[0]);  // on at 5 s, off at 10 s, on at 15 s
  // 18 s is 180 ticks; the timer restarts at each 50, so 180 − 150 = 30.
  EXPECT_EQ(m.timerValue[0], 30);
}

TEST(LivingModule, SmallStepsAndOneBigStepAgree) {
  sim::Module stepped = sim::MakeModule(1, sim::Framing::Rtu);
  sim::Module jumped = stepped;
  // 737 steps of 61 ms and one step of 44957 ms must leave every input, timer and counter alike.
  for (int i = 0; i < 737; ++i) stepped.advance(61);
  jumped.advance(737 * 61);
  EXPECT_EQ(stepped.di, jumped.di);
  EXPECT_EQ(stepped.timerValue, jumped.timerValue);
  EXPECT_EQ(stepped.timerFlag, jumped.timerFlag);
  EXPECT_EQ(stepped.counterValue, jumped.counterValue);
  EXPECT_EQ(stepped.counterFlag, jumped.counterFlag);
}

TEST(LivingModule, LineClockDrivesModulesUnlessStilled) {
  sim::Line line({sim::MakeModule(1, sim::Framing::Rtu)});
  // While living, the line's clock moves its modules: input 0 rises at 2 s.
  line.advance(2000);
  EXPECT_TRUE(line.find(1)->di[0]);
  line.setLiving(false);
  line.advance(2000);
  EXPECT_TRUE(line.find(1)->di[0]);
  // Stilled, another 2 s leaves input 0 on, where it would have fallen at 4 s, and timer 0 at the
  // 20 ticks of the first 2 s.
  EXPECT_EQ(line.find(1)->timerValue[0], 20);
}

}  // namespace
