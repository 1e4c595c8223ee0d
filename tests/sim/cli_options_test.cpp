// korvex88-sim's command line.
#include <gtest/gtest.h>

#include "sim/cli_options.h"
#include "sim/line.h"

namespace {

// Takes the arguments by value so each test can pass a braced list of literals; success and the
// error text come straight from sim::ParseCliOptions.
bool Parse(std::vector<std::string> args, sim::CliOptions& options, std::string& error) {
  return sim::ParseCliOptions(args, options, error);
}

TEST(CliOptions, TakesTheLineItsModulesAndFaults) {
  sim::CliOptions o;
  std::string error;
  // Options may repeat: each --module is appended in the order given, and each --fault sets the
  // percent of one kind. The name badcrc lands under FaultKind::BadCheck.
  ASSERT_TRUE(Parse({"--link", "/tmp/l", "--module", "1:rtu", "--module", "3:ascii", "--module",
                     "255:both", "--fault", "silence:10", "--fault", "badcrc:5", "--seed", "99",
                     "--baud", "9600"},
                    o, error))
      << error;
  EXPECT_EQ(o.link, "/tmp/l");
  ASSERT_EQ(o.modules.size(), 3u);
  EXPECT_EQ(o.modules[0].address, 1);
  EXPECT_EQ(o.modules[0].framing, sim::Framing::Rtu);
  EXPECT_EQ(o.modules[1].framing, sim::Framing::Ascii);
  // Address 255 is accepted, while the refusals below reject 0 and 256, so stations run from 1 to
  // 255 inclusive.
  EXPECT_EQ(o.modules[2].address, 255);
  EXPECT_EQ(o.modules[2].framing, sim::Framing::Both);
  EXPECT_EQ(o.faults[sim::FaultKind::Silence], 10);
  EXPECT_EQ(o.faults[sim::FaultKind::BadCheck], 5);
  EXPECT_EQ(o.seed, 99u);
  EXPECT_EQ(o.baud, 9600);
}

TEST(CliOptions, TakesAnyNumberOfTapsAndARecord) {
  sim::CliOptions o;
  std::string error;
  // --tap may come before --link and may appear more than once; the paths are kept in the order
  // given.
  ASSERT_TRUE(Parse({"--tap", "/tmp/t1", "--link", "/tmp/l", "--module", "1:rtu", "--tap", "/tmp/t2",
                     "--record", "/tmp/r"},
                    o, error))
      << error;
  EXPECT_EQ(o.taps, (std::vector<std::string>{"/tmp/t1", "/tmp/t2"}));
  EXPECT_EQ(o.record, "/tmp/r");
}

TEST(CliOptions, RefusesBadArguments) {
  // Each case is refused for one reason: nothing at all, no --link, no --module, an option missing
  // its value, or an address outside 1 to 255 or not a number. Others have a missing or unknown
  // framing, or one station twice where rtu and both overlap. The rest give an unknown fault name
  // or one without a percent, a percent over 100, or percents summing past 100 (60 + 41 = 101).
  // Last come a negative seed, a baud of 0 or text, an unknown option, and a tap on the link's own
  // path.
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"--module", "1:rtu"},
      {"--link", "/tmp/l"},
      {"--link"},
      {"--link", "/tmp/l", "--module", "0:rtu"},
      {"--link", "/tmp/l", "--module", "256:rtu"},
      {"--link", "/tmp/l", "--module", "1"},
      {"--link", "/tmp/l", "--module", "1:modbus"},
      {"--link", "/tmp/l", "--module", "x:rtu"},
      {"--link", "/tmp/l", "--module", "1:rtu", "--module", "1:both"},
      {"--link", "/tmp/l", "--module", "1:rtu", "--fault", "fire:10"},
      {"--link", "/tmp/l", "--module", "1:rtu", "--fault", "silence"},
      {"--link", "/tmp/l", "--module", "1:rtu", "--fault", "silence:101"},
      {"--link", "/tmp/l", "--module", "1:rtu", "--fault", "silence:60", "--fault", "noise:41"},
      {"--link", "/tmp/l", "--module", "1:rtu", "--seed", "-1"},
      {"--link", "/tmp/l", "--module", "1:rtu", "--baud", "0"},
      {"--link", "/tmp/l", "--module", "1:rtu", "--baud", "fast"},
      {"--link", "/tmp/l", "--module", "1:rtu", "--verbose"},
      {"--link", "/tmp/l", "--module", "1:rtu", "--tap"},
      {"--link", "/tmp/l", "--module", "1:rtu", "--tap", "/tmp/l"},
      {"--link", "/tmp/l", "--module", "1:rtu", "--record"},
  };
  for (const auto& args : bad) {
    // A fresh options object and error string per case, so nothing set by one case can make the
    // next one pass or fail.
    sim::CliOptions o;
    std::string error;
    std::string joined;
    for (const auto& a : args) joined += a + " ";
    EXPECT_FALSE(Parse(args, o, error)) << joined;
    // A refusal must also say why; false with an empty error still fails the test.
    EXPECT_FALSE(error.empty()) << joined;
  }
}

TEST(CliOptions, SameStationInTwoFramingsIsTwoModules) {
  sim::CliOptions o;
  std::string error;
  // Unlike 1:rtu with 1:both in the refusals above, rtu and ascii do not overlap, so one station
  // may be served once in each.
  EXPECT_TRUE(Parse({"--link", "l", "--module", "4:rtu", "--module", "4:ascii"}, o, error)) << error;
}

// A module runs at 9600 unless its rate follows the framing; the rate is its
// parameter block's line-rate index.
TEST(CliOptions, ModuleRate) {
  sim::CliOptions o;
  std::string error;
  ASSERT_TRUE(Parse({"--link", "l", "--module", "7:rtu:19200", "--module", "3:ascii", "--module",
                     "7:both:1200", "--module", "9:rtu:38400"},
                    o, error))
      << error;
  ASSERT_EQ(o.modules.size(), 4u);
  EXPECT_EQ(o.modules[0].address, 7);
  EXPECT_EQ(o.modules[0].framing, sim::Framing::Rtu);
  // 19200 gives index 4; across this test 1200 gives 0, 9600 gives 3 (also the index when no rate
  // is given, as the next module shows) and 38400 gives 5.
  EXPECT_EQ(o.modules[0].baudIndex, 4);
  // The same index is stored in the third byte of the module's parameter block.
  EXPECT_EQ(o.modules[0].block()[2], 4);
  EXPECT_EQ(o.modules[1].baudIndex, 3);
  EXPECT_EQ(o.modules[2].framing, sim::Framing::Both);
  EXPECT_EQ(o.modules[2].baudIndex, 0);
  EXPECT_EQ(o.modules[3].baudIndex, 5);

  // Refused rates: one outside the table, zero, a number one off a listed rate, text, an empty
  // field, an extra field after the rate, and a negative value.
  for (const char* rate : {"57600", "0", "9601", "fast", "", "9600:1", "-9600"}) {
    sim::CliOptions bad;
    EXPECT_FALSE(Parse({"--link", "l", "--module", std::string("1:rtu:") + rate}, bad, error)) << rate;
    // The error string is reused through the loop, so this equality also needs each failed parse
    // to replace the message rather than add to it. The rejected text is quoted as typed, even
    // when empty.
    EXPECT_EQ(error, std::string("--module rate must be 1200, 2400, 4800, 9600, 19200 or 38400, not '") +
                         rate + "'");
  }
  // The same station and framing twice answers one request twice, unless the rates differ.
  sim::CliOptions same;
  // rtu and both overlap, and with equal rates both modules would answer one request.
  EXPECT_FALSE(Parse({"--link", "l", "--module", "4:rtu:19200", "--module", "4:both:19200"}, same, error));
  EXPECT_NE(error.find("same rate"), std::string::npos) << error;
  // An omitted rate counts as 9600, so it clashes with an explicit 9600.
  EXPECT_FALSE(Parse({"--link", "l", "--module", "4:rtu", "--module", "4:rtu:9600"}, same, error));
  sim::CliOptions two;
  // With different rates the pair is accepted as two separate modules.
  EXPECT_TRUE(Parse({"--link", "l", "--module", "4:rtu", "--module", "4:rtu:19200"}, two, error)) << error;
}

TEST(CliOptions, HelpNamesEveryOption) {
  sim::CliOptions o;
  std::string error;
  // --help succeeds without --link or --module, which every other successful parse requires.
  ASSERT_TRUE(Parse({"--help"}, o, error));
  EXPECT_TRUE(o.help);
  const std::string help = sim::HelpText();
  // Besides each option, the text must give the module syntax with its optional rate, two of the
  // rates and the default, every fault name, and SIGTERM.
  for (const char* word : {"--link", "--module", "ADDR:FRAMING[:RATE]", "19200", "38400", "default 9600",
                           "--fault", "--seed", "--baud", "--help", "--version", "garbage",
                           "short", "badcheck", "silence", "noise", "otheraddress", "SIGTERM", "--tap PATH",
                           "--record FILE"})
    EXPECT_NE(help.find(word), std::string::npos) << word;
}

TEST(CliOptions, VersionEndsTheParseLikeHelp) {
  sim::CliOptions o;
  std::string error;
  // --version stops the parse, so the unknown option after it is never looked at and no error is
  // raised; help stays unset.
  ASSERT_TRUE(Parse({"--version", "--no-such-option"}, o, error)) << error;
  EXPECT_TRUE(o.version);
  EXPECT_FALSE(o.help);
}

TEST(CliOptions, CountsText) {
  sim::Counts counts;
  counts.requestsSeen = 12;
  counts.repliesSent = 10;
  counts.faultsInjected = 3;
  counts.faults[static_cast<int>(sim::FaultKind::Silence)] = 2;
  counts.faults[static_cast<int>(sim::FaultKind::Noise)] = 1;
  // Only fault kinds with a nonzero count appear inside the parentheses.
  EXPECT_EQ(sim::CountsText(counts),
            "requests seen 12, replies sent 10, faults injected 3 (silence 2, noise 1)");
  // With taps, what listeners wrote into them; without, the line as before.
  EXPECT_EQ(sim::CountsText(counts, 2, 0),
            "requests seen 12, replies sent 10, faults injected 3 (silence 2, noise 1), bytes written into taps 0");
  // A zero second argument gives the same text as the one-argument form; a nonzero one adds the
  // tap phrase even when the byte count is 0.
  EXPECT_EQ(sim::CountsText(counts, 0, 0), sim::CountsText(counts));
}

TEST(CliOptions, RecordLines) {
  struct Case {
    int64_t micros;
    bool sent;
    sim::Bytes frame;
    const char* fault;
    const char* line;
  };
  // Time is written as seconds with six decimals (12'000'125 µs gives 12.000125), the frame as
  // uppercase hex without spaces, and the fault name after a space only when one is given. An
  // empty frame still leaves the space after the direction word.
  const Case cases[] = {
      {0, false, {0x01, 0x11, 0xC0, 0x2C}, nullptr, "0.000000 received 0111C02C"},
      {12'000'125, true, {0x01, 0x03, 0x02, 0x00, 0x01, 0xB8, 0x44}, "badcheck", "12.000125 sent 0103020001B844 badcheck"},
      {999'999, true, {}, nullptr, "0.999999 sent "},
  };
  for (const auto& c : cases) EXPECT_EQ(sim::RecordLine(c.micros, c.sent, c.frame, c.fault), c.line);
}

}  // namespace
