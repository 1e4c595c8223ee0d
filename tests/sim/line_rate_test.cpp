// A module hears the line only at its own rate, and a write that gives it a new
// rate or address holds from the next request on. Frames written out by hand
// (CRC-16 low byte first).
#include <gtest/gtest.h>

#include <stdexcept>

#include "sim/line.h"
#include "tests/sim/sim_support.h"

namespace {

using simtest::Hex;
using simtest::HexOf;
using simtest::KnownModule;

const char* const kIdentity1 = "01 11 10 56 41 4E 54 52 4F 4B 4F 52 56 45 58 38 38 01 00 B0 45";
const char* const kIdentity7 = "07 11 10 56 41 4E 54 52 4F 4B 4F 52 56 45 58 38 38 01 00 38 CD";
const char* const kAskIdentity1 = "01 11 C0 2C";
const char* const kAskIdentity7 = "07 11 C3 8C";

sim::Module ModuleAt(uint8_t address, uint8_t baudIndex) {
  sim::Module m = KnownModule(address, sim::Framing::Rtu);
  m.baudIndex = baudIndex;
  return m;
}

TEST(LineRate, ModuleAnswersOnlyAtItsOwnRate) {
  struct Case {
    uint8_t baudIndex;
    int lineRate;
    bool answers;
  };
  const Case cases[] = {
      {4, 9600, false},   {4, 19200, true},  {4, 38400, false}, {4, 0, false},
      {0, 1200, true},    {0, 2400, false},  {1, 2400, true},   {2, 4800, true},
      {3, 9600, true},    {3, 19200, false}, {5, 38400, true},  {5, 19200, false},
      // Indexes that name no rate match no line, whatever rate it runs at.
      {6, 0, false},      {6, 1200, false},  {6, 57600, false}, {7, 9600, false},
      {255, 38400, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("index " + std::to_string(c.baudIndex) + " on a line at " + std::to_string(c.lineRate));
    sim::Line line({ModuleAt(1, c.baudIndex)});
    line.setLiving(false);
    line.setLineRate(c.lineRate);
    EXPECT_EQ(HexOf(line.respond(Hex(kAskIdentity1))), c.answers ? kIdentity1 : "");
    // A module at another rate is like another station: the request is seen, not answered.
    EXPECT_EQ(line.counts().requestsSeen, 1u);
    EXPECT_EQ(line.counts().repliesSent, c.answers ? 1u : 0u);
  }
}

// The same station at two rates: two modules that never hear the same request.
TEST(LineRate, SameStationAtTwoRatesAnswersAtEach) {
  sim::Module slow = ModuleAt(1, 3);
  sim::Module fast = ModuleAt(1, 5);
  fast.serialNo = 0x01020304;
  sim::Line line({slow, fast});
  line.setLiving(false);
  const sim::Bytes readBlock = Hex("01 03 00 20 00 07 05 C2");
  line.setLineRate(9600);
  EXPECT_EQ(HexOf(line.respond(readBlock)),
            "01 03 0E 00 01 03 00 00 01 2C 07 D6 09 0F 08 05 03 9E FD");
  line.setLineRate(38400);
  EXPECT_EQ(HexOf(line.respond(readBlock)),
            "01 03 0E 00 01 05 01 02 03 04 07 D6 09 0F 08 05 03 29 1D");
}

// Steps on one line, in order: the rate the line runs at, the request, the reply.
struct Step {
  const char* what;
  int lineRate;
  const char* request;
  const char* reply;  // "" for silence
};

void RunSteps(sim::Line& line, const std::vector<Step>& steps) {
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    line.setLineRate(s.lineRate);
    EXPECT_EQ(HexOf(line.respond(Hex(s.request))), s.reply);
  }
}

TEST(LineRate, ParameterWriteMovesRateAndAddressFromTheNextRequestOn) {
  sim::Line line({ModuleAt(1, 3)});
  line.setLiving(false);
  // Block 00 07 04 00 00 01 2C 07 D6 09 0F 08 05 03: station 7, index 4 (19200),
  // block CRC 26 E4.
  RunSteps(line, {
      {"before: station 1 at 9600", 9600, kAskIdentity1, kIdentity1},
      {"the write, echoed from station 1 at 9600", 9600,
       "01 10 01 F0 00 07 10 00 07 04 00 00 01 2C 07 D6 09 0F 08 05 03 26 E4 D0 1E",
       "01 10 01 F0 00 07 80 04"},
      {"station 1 at 9600: gone", 9600, kAskIdentity1, ""},
      {"station 7 at 9600: deaf at the old rate", 9600, kAskIdentity7, ""},
      {"station 1 at 19200: the old address", 19200, kAskIdentity1, ""},
      {"station 7 at 19200", 19200, kAskIdentity7, kIdentity7},
      {"station 7 at 19200, run state", 19200, "07 03 00 20 00 01 85 A6", "07 03 01 00 F0 C0"},
  });
  EXPECT_EQ(line.find(7)->baudIndex, 4);
  EXPECT_EQ(line.find(7)->rate(), 19200);
}

TEST(LineRate, RateRegisterWriteAndABlockWithAnIndexOfNoRate) {
  sim::Line line({ModuleAt(1, 3)});
  line.setLiving(false);
  RunSteps(line, {
      {"index 5 into register 34, echoed at 9600", 9600, "01 06 00 22 00 05 E9 C3",
       "01 06 00 22 00 05 E9 C3"},
      {"9600: silent", 9600, kAskIdentity1, ""},
      {"38400: answers", 38400, kAskIdentity1, kIdentity1},
      // Block 00 01 06 ...: index 6 names no rate (block CRC D6 E5); echoed at 38400.
      {"a block with index 6", 38400,
       "01 10 01 F0 00 07 10 00 01 06 00 00 01 2C 07 D6 09 0F 08 05 03 D6 E5 D0 1E",
       "01 10 01 F0 00 07 80 04"},
  });
  for (int rate : {0, 1200, 2400, 4800, 9600, 19200, 38400, 57600}) {
    SCOPED_TRACE(rate);
    line.setLineRate(rate);
    EXPECT_EQ(HexOf(line.respond(Hex(kAskIdentity1))), "");
  }
}

TEST(LineRate, ModuleRatesAndTheirIndexes) {
  EXPECT_EQ(sim::MakeModule(1, sim::Framing::Rtu).baudIndex, 3);
  EXPECT_EQ(sim::MakeModule(1, sim::Framing::Rtu, 1200).baudIndex, 0);
  EXPECT_EQ(sim::MakeModule(1, sim::Framing::Rtu, 38400).baudIndex, 5);
  EXPECT_THROW(sim::MakeModule(1, sim::Framing::Rtu, 57600), std::invalid_argument);
  sim::Module m;
  EXPECT_FALSE(m.setRate(14400));
  EXPECT_EQ(m.baudIndex, 3);
  EXPECT_TRUE(m.setRate(2400));
  EXPECT_EQ(m.baudIndex, 1);
  EXPECT_EQ(sim::RateOfIndex(4), 19200);
  EXPECT_EQ(sim::RateOfIndex(6), 0);
  EXPECT_EQ(sim::RateOfIndex(7), 0);
}

}  // namespace
