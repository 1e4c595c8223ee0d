// Silencing and waking modules of a running line.
#include <gtest/gtest.h>

#include "sim/control.h"
#include "tests/sim/sim_support.h"

namespace {

using simtest::Hex;

TEST(Control, SilenceAndWakeByStation) {
  sim::Line line({sim::MakeModule(1, sim::Framing::Rtu), sim::MakeModule(2, sim::Framing::Rtu),
                  sim::MakeModule(2, sim::Framing::Ascii)});
  const sim::Bytes identityOf1 = Hex("01 11 C0 2C");
  ASSERT_FALSE(line.respond(identityOf1).empty());

  std::string error;
  EXPECT_EQ(sim::ApplyControl(line, "silence 1\n# a comment\n\nsilence 2\n", &error), 3);
  EXPECT_EQ(error, "");
  EXPECT_TRUE(line.respond(identityOf1).empty()) << "a silenced module answers nothing";
  EXPECT_TRUE(line.modules()[1].silenced && line.modules()[2].silenced) << "both framings of station 2";
  const uint64_t replies = line.counts().repliesSent;

  EXPECT_EQ(sim::ApplyControl(line, "wake 1", &error), 1);
  EXPECT_FALSE(line.respond(identityOf1).empty());
  EXPECT_EQ(line.counts().repliesSent, replies + 1);
  EXPECT_TRUE(line.modules()[1].silenced);

  EXPECT_EQ(sim::ApplyControl(line, "wake all", &error), 2);
  EXPECT_EQ(sim::ApplyControl(line, "silence all", &error), 3);
}

TEST(Control, LinesNotUnderstoodAreNamedAndSkipped) {
  sim::Line line({sim::MakeModule(1, sim::Framing::Rtu)});
  for (const char* bad : {"mute 1", "silence", "silence 0", "silence 256", "silence 1x", "wake 1 2"}) {
    std::string error;
    EXPECT_EQ(sim::ApplyControl(line, bad, &error), 0) << bad;
    EXPECT_EQ(error, std::string("not understood: '") + bad + "'\n");
  }
  std::string error;
  EXPECT_EQ(sim::ApplyControl(line, "bogus\nsilence 1", &error), 1);
  EXPECT_TRUE(line.modules()[0].silenced);
}

}  // namespace
