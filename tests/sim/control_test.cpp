// Silencing and waking modules of a running line.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "sim/control.h"
#include "tests/sim/sim_support.h"

namespace {

using simtest::Hex;

TEST(Control, SilenceAndWakeByStation) {
  sim::Line line({sim::MakeModule(1, sim::Framing::Rtu), sim::MakeModule(2, sim::Framing::Rtu),
                  sim::MakeModule(2, sim::Framing::Ascii)});
  const sim::Bytes identityOf1 = Hex("01 11 C0 2C");
  // Station 1 answers before any control is applied, so its later silence is down to the control
  // text alone.
  ASSERT_FALSE(line.respond(identityOf1).empty());

  std::string error;
  // The return is the number of modules whose state changed: silence 1 changes one and silence 2
  // changes both of station 2's framings, giving 3. The comment and the blank line are skipped
  // with no error.
  EXPECT_EQ(sim::ApplyControl(line, "silence 1\n# a comment\n\nsilence 2\n", &error), 3);
  EXPECT_EQ(error, "");
  EXPECT_TRUE(line.respond(identityOf1).empty()) << "a silenced module answers nothing";
  // modules() keeps construction order, so indexes 1 and 2 are station 2's RTU and ASCII modules.
  EXPECT_TRUE(line.modules()[1].silenced && line.modules()[2].silenced) << "both framings of station 2";
  // Saved so the next check shows that a woken module's reply is counted again.
  const uint64_t replies = line.counts().repliesSent;

  EXPECT_EQ(sim::ApplyControl(line, "wake 1", &error), 1);
  EXPECT_FALSE(line.respond(identityOf1).empty());
  EXPECT_EQ(line.counts().repliesSent, replies + 1);
  EXPECT_TRUE(line.modules()[1].silenced);

  // Only the two modules still silenced change, so wake all returns 2 rather than 3; silence all
  // then changes all 3.
  EXPECT_EQ(sim::ApplyControl(line, "wake all", &error), 2);
  EXPECT_EQ(sim::ApplyControl(line, "silence all", &error), 3);
}

TEST(Control, LinesNotUnderstoodAreNamedAndSkipped) {
  sim::Line line({sim::MakeModule(1, sim::Framing::Rtu)});
  // Unknown verb, missing station, stations 0 and 256, text stuck to the number, and an extra
  // argument. Each returns 0 and writes one quoted error line ending in a newline.
  for (const char* bad : {"mute 1", "silence", "silence 0", "silence 256", "silence 1x", "wake 1 2"}) {
    std::string error;
    EXPECT_EQ(sim::ApplyControl(line, bad, &error), 0) << bad;
    EXPECT_EQ(error, std::string("not understood: '") + bad + "'\n");
  }
  std::string error;
  // A line not understood does not stop the lines after it from being carried out.
  EXPECT_EQ(sim::ApplyControl(line, "bogus\nsilence 1", &error), 1);
  EXPECT_TRUE(line.modules()[0].silenced);
}

// Junk in the control file is named briefly: a few lines at most, each shortened,
// with nothing a terminal would act on.
TEST(Control, JunkIsNamedBrieflyAndPrintably) {
  sim::Line line({sim::MakeModule(1, sim::Framing::Rtu)});
  // Escape sequences ahead of a valid command make the whole line not understood.
  std::string junk = "\x1b[2J\x1b]0;owned\x07 silence 1\n";
  for (int i = 0; i < 1000; ++i) junk += std::string(200, '\x1b') + "\n";
  junk += "silence 1\n";
  std::string error;
  // Only the final silence 1 is carried out.
  EXPECT_EQ(sim::ApplyControl(line, junk, &error), 1);
  EXPECT_EQ(error.find('\x1b'), std::string::npos);
  EXPECT_EQ(error.find('\x07'), std::string::npos);
  // Control bytes are written as \x and two uppercase hex digits, and the first bad line is quoted
  // in full.
  EXPECT_EQ(error.rfind("not understood: '\\x1B[2J\\x1B]0;owned\\x07 silence 1'\n", 0), 0u) << error;
  EXPECT_LT(error.size(), 600u) << error;
  // 1001 lines fail (the first plus the 1000 escape lines), and 998 in the summary leaves three
  // named. The 200-byte lines must be shortened, since one escaped in full would pass 600 bytes
  // alone.
  EXPECT_NE(error.find("and 998 more lines not understood\n"), std::string::npos) << error;
}

class ControlFile : public ::testing::Test {
 protected:
  ControlFile() {
    char dir[] = "/tmp/korvex88-control-XXXXXX";
    // mkdtemp fills in the Xs in place; if it fails, dir_ stays empty and the destructor removes
    // nothing.
    if (mkdtemp(dir) != nullptr) dir_ = dir;
  }
  ~ControlFile() override {
    // Removes the directory together with the plain, big and FIFO entries the test creates in it.
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  std::string dir_;
};

// Only a regular file is read, and only its first 64 KiB, to the last whole line; a
// FIFO with no writer is refused at once, not waited for.
TEST_F(ControlFile, OnlyARegularFileIsReadAndOnlyItsFirst64KiB) {
  const std::string plain = dir_ + "/plain";
  std::ofstream(plain) << "silence 1\n";
  EXPECT_EQ(sim::ReadControlFile(plain).text, "silence 1\n");
  EXPECT_EQ(sim::ReadControlFile(plain).problem, "");

  const std::string big = dir_ + "/big";
  {
    std::ofstream out(big);
    out << "silence 1\n";
    // Each repeated line is 8 bytes.
    for (int i = 0; i < 600000; ++i) out << "wake 1 \n";  // 4.8 MB; the first line stands alone
  }
  const sim::ControlText read = sim::ReadControlFile(big);
  // The text stops at the last newline within kLongestControlText, so it ends on '\n' within one
  // line's length of the limit.
  EXPECT_LE(read.text.size(), sim::kLongestControlText);
  EXPECT_GT(read.text.size(), sim::kLongestControlText - 10);
  EXPECT_EQ(read.text.back(), '\n');
  EXPECT_EQ(read.problem, big + " is longer than 64 KiB: only the whole lines of its first 64 KiB are carried out");

  const std::string fifo = dir_ + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path, problem;
  } cases[] = {
      {fifo, "cannot use " + fifo + " as the control file: it is a FIFO; it is ignored"},
      {dir_, "cannot use " + dir_ + " as the control file: it is a directory; it is ignored"},
      {dir_ + "/none", "cannot read " + dir_ + "/none: No such file or directory"},
  };
  // A FIFO and a directory are named as ignored, and a missing path gives the system's error text;
  // every refusal returns empty text.
  for (const Case& c : cases) {
    const sim::ControlText refused = sim::ReadControlFile(c.path);
    EXPECT_EQ(refused.text, "") << c.path;
    EXPECT_EQ(refused.problem, c.problem);
  }
}

}  // namespace
