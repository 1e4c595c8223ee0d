// The line served on a pseudo-terminal: a client opens the link as it would open
// a serial device and talks to the modules with plain POSIX I/O.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "sim/pty_line.h"
#include "tests/sim/sim_support.h"

namespace {

using simtest::Hex;
using simtest::HexOf;

class PtyLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/korvex88-sim-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    link_ = dir_ + "/line";
  }
  void TearDown() override {
    unlink(link_.c_str());
    unlink((dir_ + "/file").c_str());
    rmdir(dir_.c_str());
  }

  sim::PtyLine::Options Options() {
    sim::PtyLine::Options o;
    o.linkPath = link_;
    o.modules = {simtest::KnownModule(1, sim::Framing::Rtu)};
    o.living = false;
    return o;
  }

  // Writes the request and reads until `want` bytes came or two seconds passed.
  static sim::Bytes Exchange(int fd, const sim::Bytes& request, std::size_t want) {
    EXPECT_EQ(write(fd, request.data(), request.size()), static_cast<ssize_t>(request.size()));
    sim::Bytes reply;
    while (reply.size() < want) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 2000) <= 0) break;
      uint8_t chunk[256];
      const ssize_t n = read(fd, chunk, sizeof chunk);
      if (n <= 0) break;
      reply.insert(reply.end(), chunk, chunk + n);
    }
    return reply;
  }

  std::string dir_;
  std::string link_;
};

bool IsSymlink(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

TEST_F(PtyLineTest, AnswersARequestWrittenToTheLink) {
  sim::PtyLine line(Options());
  std::atomic<int> written{0};
  line.onReplyWritten([&](const sim::Exchange& e, sim::PtyLine::Clock::time_point) {
    if (!e.reply.empty()) ++written;
  });
  std::string error;
  ASSERT_TRUE(line.start(&error)) << error;
  ASSERT_TRUE(IsSymlink(link_));

  const int fd = open(link_.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(simtest::SetSpeed(fd, B9600));  // the module's rate
  EXPECT_EQ(HexOf(Exchange(fd, Hex("01 03 00 20 00 01 85 C0"), 6)), "01 03 01 00 F0 48");
  EXPECT_EQ(HexOf(Exchange(fd, Hex("01 05 00 18 00 13 0C"), 8)), "01 05 00 18 00 00 4D CD");
  EXPECT_FALSE(line.module(1)->dout[0]);
  ASSERT_TRUE(line.waitFor([](const sim::Counts&, uint64_t replies) { return replies == 2; },
                           std::chrono::seconds(2)));
  // The line counts a reply before it runs the hook: wait for the hook itself.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (written < 2 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(written, 2);
  EXPECT_EQ(line.counts().requestsSeen, 2u);
  EXPECT_GE(line.lastReplyWrittenAt(), line.lastRequestAt());
  close(fd);

  line.stop();
  EXPECT_FALSE(IsSymlink(link_));
}

TEST_F(PtyLineTest, DroppedLineHangsUpAndComesBackBehindTheSameLink) {
  sim::PtyLine line(Options());
  ASSERT_TRUE(line.start());
  int fd = open(link_.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  line.dropLine();
  EXPECT_FALSE(IsSymlink(link_));
  pollfd p{fd, POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 2000), 1);
  EXPECT_TRUE(p.revents & (POLLHUP | POLLERR));
  close(fd);

  ASSERT_TRUE(line.restoreLine());
  fd = open(link_.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(simtest::SetSpeed(fd, B9600));
  EXPECT_EQ(HexOf(Exchange(fd, Hex("01 03 00 20 00 01 85 C0"), 6)), "01 03 01 00 F0 48");
  close(fd);
}

// The client sets the terminal's rate as a serial-port program does; the line
// reads it from its own end and runs at it, so the module at 19200 answers only
// then, and falls silent again when the client moves on.
TEST_F(PtyLineTest, RunsAtTheRateTheClientSets) {
  sim::PtyLine::Options o = Options();
  ASSERT_TRUE(o.modules[0].setRate(19200));
  sim::PtyLine line(o);
  ASSERT_TRUE(line.start());
  const int fd = open(link_.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  const sim::Bytes identity = Hex("01 11 C0 2C");
  const std::string reply = "01 11 10 56 41 4E 54 52 4F 4B 4F 52 56 45 58 38 38 01 00 B0 45";
  struct Step {
    speed_t speed;
    int rate;
    bool answers;
  };
  uint64_t seen = 0, sent = 0;
  for (const Step& s : {Step{B9600, 9600, false}, Step{B19200, 19200, true}, Step{B38400, 38400, false},
                        Step{B19200, 19200, true}}) {
    SCOPED_TRACE(s.rate);
    ASSERT_TRUE(simtest::SetSpeed(fd, s.speed));
    ++seen;
    if (s.answers) {
      ++sent;
      EXPECT_EQ(HexOf(Exchange(fd, identity, 21)), reply);
    } else {
      ASSERT_EQ(write(fd, identity.data(), identity.size()), static_cast<ssize_t>(identity.size()));
    }
    // Whether a module answers is settled when the line takes the request.
    ASSERT_TRUE(line.waitFor([&](const sim::Counts& c, uint64_t) { return c.requestsSeen == seen; },
                             std::chrono::seconds(2)));
    EXPECT_EQ(line.counts().repliesSent, sent);
    int rate = 0;
    line.withLine([&](sim::Line& l) { rate = l.lineRate(); });
    EXPECT_EQ(rate, s.rate);
  }
  ASSERT_TRUE(line.waitFor([&](const sim::Counts&, uint64_t written) { return written == sent; },
                           std::chrono::seconds(2)));
  pollfd p{fd, POLLIN, 0};
  EXPECT_EQ(poll(&p, 1, 0), 0) << "bytes from a module that should have kept silent";
  close(fd);
}

TEST_F(PtyLineTest, LeavesAFileThatIsNoLinkAlone) {
  const std::string file = dir_ + "/file";
  std::ofstream(file) << "keep";
  sim::PtyLine::Options o = Options();
  o.linkPath = file;
  sim::PtyLine line(o);
  std::string error;
  EXPECT_FALSE(line.start(&error));
  EXPECT_NE(error.find("not a symbolic link"), std::string::npos);
  EXPECT_FALSE(IsSymlink(file));
}

}  // namespace
