// What the modules on a line answer to each request, as whole frames on the wire.
// Every frame below is written out by hand from the module's wire format (CRC-16
// low byte first; ASCII ':' hex LRC CR LF), not produced by the simulator.
#include <gtest/gtest.h>

#include "sim/line.h"
#include "tests/sim/sim_support.h"

namespace {

using simtest::Chars;
using simtest::Hex;
using simtest::HexOf;
using simtest::KnownLine;
using simtest::TextOf;

struct Case {
  const char* what;
  bool ascii;            // frames given as characters rather than hex bytes
  const char* request;
  const char* reply;     // "" for silence
};

// Station 1 answers in RTU, station 3 in ASCII, station 7 in both (simtest::KnownLine).
const Case kCases[] = {
    // RTU, station 1.
    {"identity", false, "01 11 C0 2C",
     "01 11 10 56 41 4E 54 52 4F 4B 4F 52 56 45 58 38 38 01 00 B0 45"},
    {"timer values", false, "01 03 00 00 00 10 44 06",
     "01 03 20 00 01 12 34 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
     " 00 00 00 00 FF FF 1C 89"},
    {"counter values", false, "01 03 00 10 00 10 45 C3",
     "01 03 20 00 07 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
     " 00 00 00 00 01 00 62 29"},
    {"two registers across timers and counters", false, "01 03 00 0F 00 02 F4 08",
     "01 03 04 FF FF 00 07 BB D5"},
    {"timer flags", false, "01 01 00 24 00 10 7D CD", "01 01 02 01 80 B9 CC"},
    {"counter flags", false, "01 01 00 34 00 10 7C 08", "01 01 02 02 01 79 5C"},
    {"bit image: 7 data bytes for count 7", false, "01 03 00 30 00 07 04 07",
     "01 03 07 01 02 40 01 08 08 80 E2 67"},
    {"run state: one data byte", false, "01 03 00 20 00 01 85 C0", "01 03 01 00 F0 48"},
    {"parameter block", false, "01 03 00 20 00 07 05 C2",
     "01 03 0E 00 01 03 00 00 01 2C 07 D6 09 0F 08 05 03 9E FD"},
    {"one-bit write DO 0 on: 7 bytes in, 8-byte echo", false, "01 05 00 18 FF 53 4C",
     "01 05 00 18 FF 00 0C 3D"},
    {"one-bit write DO 11 off", false, "01 05 00 23 00 00 3C", "01 05 00 23 00 00 3C 00"},
    {"one-bit write V 15 on", false, "01 05 00 53 FF 65 BC", "01 05 00 53 FF 00 7C 2B"},
    {"run-state write debug: echo", false, "01 06 00 20 00 01 49 C0", "01 06 00 20 00 01 49 C0"},
    {"parameter write", false,
     "01 10 01 F0 00 07 10 00 01 03 00 00 01 2C 07 D6 09 0F 08 05 03 DA E9 D0 1E",
     "01 10 01 F0 00 07 80 04"},
    {"unknown function: exception 1", false, "01 04 00 00 00 01 31 CA", "01 84 01 82 C0"},
    {"read of an unknown register: exception 2", false, "01 03 00 40 00 01 85 DE",
     "01 83 02 C0 F1"},
    {"one-bit write outside DO and V: exception 2", false, "01 05 00 17 FF 56 BC",
     "01 85 02 C3 51"},
    // Silence.
    {"no module at station 2", false, "02 11 C0 DC", ""},
    {"RTU request to the ASCII module", false, "03 11 C1 4C", ""},
    {"bad CRC", false, "01 11 C0 2D", ""},
    {"one-bit write with the two-byte value of textbook Modbus", false,
     "01 05 00 18 FF 00 0C 3D", ""},
    // ASCII, station 3.
    {"ASCII identity", true, ":0311EC\r\n",
     ":03111056414E54524F4B4F5256455838380100B2\r\n"},
    {"ASCII run state (debug)", true, ":030300200001D9\r\n", ":03030101F8\r\n"},
    {"ASCII timer flags", true, ":030100240010C8\r\n", ":030102018079\r\n"},
    {"ASCII one-bit write: echo", true, ":03050018FFE1\r\n", ":03050018FF00E1\r\n"},
    {"ASCII request to the RTU module", true, ":0111EE\r\n", ""},
    {"bad LRC", true, ":0311ED\r\n", ""},
    {"ASCII frame without CR LF", true, ":0311EC", ""},
    // Station 7 answers in the framing it is asked in.
    {"both: RTU", false, "07 11 C3 8C",
     "07 11 10 56 41 4E 54 52 4F 4B 4F 52 56 45 58 38 38 01 00 38 CD"},
    {"both: ASCII", true, ":0711E8\r\n", ":07111056414E54524F4B4F5256455838380100AE\r\n"},
};

TEST(ModuleAnswers, EveryRequestAsOnTheWire) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    sim::Line line = KnownLine();
    if (c.ascii) {
      EXPECT_EQ(TextOf(line.respond(Chars(c.request))), c.reply);
    } else {
      EXPECT_EQ(HexOf(line.respond(Hex(c.request))), c.reply);
    }
  }
}

// Writes change the module, and the next read shows it.
TEST(ModuleAnswers, WritesTakeEffect) {
  sim::Line line = KnownLine();
  line.respond(Hex("01 05 00 18 00 13 0C"));  // DO 0 off
  line.respond(Hex("01 05 00 53 00 25 FC"));  // V 15 off
  line.respond(Hex("01 06 00 20 00 01 49 C0"));  // debug
  const sim::Module& m = *line.find(1);
  EXPECT_FALSE(m.dout[0]);
  EXPECT_TRUE(m.dout[11]);
  EXPECT_FALSE(m.v[15]);
  EXPECT_TRUE(m.v[3]);
  EXPECT_TRUE(m.debug);
  // Image: inputs 01 02 40, DO 00 08, V 08 00; run state 01.
  EXPECT_EQ(HexOf(line.respond(Hex("01 03 00 30 00 07 04 07"))), "01 03 07 01 02 40 00 08 08 00 E2 3B");
  EXPECT_EQ(HexOf(line.respond(Hex("01 03 00 20 00 01 85 C0"))), "01 03 01 01 31 88");
  line.respond(Hex("01 06 00 20 00 00 88 00"));  // back to run
  EXPECT_FALSE(line.find(1)->debug);
}

// The parameter write takes effect at once: station 9 from the next request on.
TEST(ModuleAnswers, ParameterWriteMovesTheStation) {
  sim::Line line = KnownLine();
  // Block 01 09 05 00 01 00 00 07 E9 0C 1F 17 3B 3B: debug, station 9, index 5,
  // serial 65536, 2025-12-31 23:59:59, block CRC 7E CB; the frame CRC
  // does not depend on the block, since block and block CRC add nothing to it.
  EXPECT_EQ(HexOf(line.respond(Hex("01 10 01 F0 00 07 10 01 09 05 00 01 00 00 07 E9 0C 1F 17 3B 3B"
                                   " 7E CB D0 1E"))),
            "01 10 01 F0 00 07 80 04");
  const sim::Module& m = line.modules()[0];
  EXPECT_EQ(m.address, 9);
  EXPECT_TRUE(m.debug);
  EXPECT_EQ(m.baudIndex, 5);
  EXPECT_EQ(m.serialNo, 65536u);
  EXPECT_EQ(m.year, 2025);
  EXPECT_EQ(m.second, 59);
  line.setLineRate(38400);  // index 5: the module now hears the line at 38400 only
  EXPECT_EQ(HexOf(line.respond(Hex("01 11 C0 2C"))), "");
  EXPECT_EQ(HexOf(line.respond(Hex("09 11 C7 EC"))),
            "09 11 10 56 41 4E 54 52 4F 4B 4F 52 56 45 58 38 38 01 00 52 24");
}

// A block whose own CRC does not match is refused (exception 3) and changes nothing.
TEST(ModuleAnswers, ParameterWriteWithBadBlockCrcIsRefused) {
  sim::Line line = KnownLine();
  // Station 1's block with the address turned into 9 but the block CRC DA E9 of
  // the old block kept; the frame CRC is good.
  EXPECT_EQ(HexOf(line.respond(Hex("01 10 01 F0 00 07 10 00 09 03 00 00 01 2C 07 D6 09 0F 08 05 03"
                                   " DA E9 D8 18"))),
            "01 90 03 0C 01");
  EXPECT_EQ(line.find(1)->address, 1);
  EXPECT_EQ(line.find(1)->serialNo, 300u);
}

}  // namespace
