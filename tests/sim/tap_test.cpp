// The simulated line as a bus: listeners' ends (taps) that hear every byte on the
// line in order, the master's requests and the modules' replies, and whose own
// writes reach nobody.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "sim/pty_line.h"
#include "tests/sim/sim_support.h"

namespace {

using simtest::Hex;
using simtest::HexOf;

// Each test gets its own temporary directory; the line's link and the taps' links are made inside
// it by the line under test.
class TapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/korvex88-sim-tap-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
  }
  void TearDown() override {
    // Unlinks every name the tests use, so a test that stopped early leaves nothing behind; a name
    // already removed by line.stop() only makes unlink fail, which is ignored.
    for (const char* name : {"line", "tap1", "tap2"}) unlink((dir_ + "/" + name).c_str());
    rmdir(dir_.c_str());
  }
  std::string Path(const char* name) const { return dir_ + "/" + name; }

  // One still RTU module at station 1; the taps are given as paths, and the line serves a
  // listener's end behind each.
  sim::PtyLine::Options Options(std::vector<std::string> taps) {
    sim::PtyLine::Options o;
    o.linkPath = Path("line");
    o.modules = {simtest::KnownModule(1, sim::Framing::Rtu)};
    o.living = false;
    o.tapPaths = std::move(taps);
    return o;
  }

  // Reads until `want` bytes came or two seconds passed.
  static sim::Bytes ReadBytes(int fd, std::size_t want) {
    sim::Bytes bytes;
    // Stops short when a poll waits two seconds in vain or a read gives nothing, so callers see
    // missing bytes as a shorter result.
    while (bytes.size() < want) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 2000) <= 0) break;
      uint8_t chunk[256];
      const ssize_t n = read(fd, chunk, sizeof chunk);
      if (n <= 0) break;
      bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return bytes;
  }

  std::string dir_;
};

TEST_F(TapTest, EveryTapHearsTheRequestsAndTheRepliesInOrder) {
  sim::PtyLine line(Options({Path("tap1"), Path("tap2")}));
  std::string error;
  ASSERT_TRUE(line.start(&error)) << error;
  const int tap1 = open(Path("tap1").c_str(), O_RDWR | O_NOCTTY);
  const int tap2 = open(Path("tap2").c_str(), O_RDWR | O_NOCTTY);
  const int master = open(Path("line").c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(tap1, 0);
  ASSERT_GE(tap2, 0);
  ASSERT_GE(master, 0);
  ASSERT_TRUE(simtest::SetSpeed(master, B9600));

  const sim::Bytes runState = Hex("01 03 00 20 00 01 85 C0");
  const sim::Bytes identity = Hex("01 11 C0 2C");
  // Station 2 has no module on this line, so this request is carried to the taps but gets no
  // reply.
  const sim::Bytes otherStation = Hex("02 11 C0 DC");  // nobody answers it
  ASSERT_EQ(write(master, runState.data(), runState.size()), static_cast<ssize_t>(runState.size()));
  EXPECT_EQ(HexOf(ReadBytes(master, 6)), "01 03 01 00 F0 48");
  // Written back to back with the identity request; only station 1's identity request is answered,
  // and the master reads just that 21-byte reply.
  ASSERT_EQ(write(master, otherStation.data(), otherStation.size()), 4);
  ASSERT_EQ(write(master, identity.data(), identity.size()), 4);
  const sim::Bytes identityReply = ReadBytes(master, 21);
  ASSERT_EQ(identityReply.size(), 21u);

  // The line's traffic in order: request (8 bytes), reply (6), unanswered request (4), identity
  // request (4), identity reply (21), 43 bytes in all.
  std::string heard = "01 03 00 20 00 01 85 C0 01 03 01 00 F0 48 02 11 C0 DC 01 11 C0 2C " + HexOf(identityReply);
  // Each tap is read on its own, so both must hear the whole stream, not a share of it.
  for (int tap : {tap1, tap2}) EXPECT_EQ(HexOf(ReadBytes(tap, 6 + 8 + 4 + 4 + 21)), heard);

  close(master);
  close(tap1);
  close(tap2);
  line.stop();
  struct stat st {};
  EXPECT_NE(lstat(Path("tap1").c_str(), &st), 0) << "the tap's link is removed";
}

TEST_F(TapTest, BytesWrittenIntoATapAreCountedAndReachNoModule) {
  sim::PtyLine line(Options({Path("tap1")}));
  ASSERT_TRUE(line.start());
  const int tap = open(Path("tap1").c_str(), O_RDWR | O_NOCTTY);
  const int master = open(Path("line").c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(tap, 0);
  ASSERT_GE(master, 0);
  ASSERT_TRUE(simtest::SetSpeed(master, B9600));
  ASSERT_TRUE(simtest::SetSpeed(tap, B9600));
  EXPECT_EQ(line.bytesWrittenToTaps(), 0u);

  // A whole request written into the tap: counted, never answered.
  const sim::Bytes identity = Hex("01 11 C0 2C");
  ASSERT_EQ(write(tap, identity.data(), identity.size()), 4);
  // Waits on the counter rather than a fixed delay, because the line takes the tap's bytes on its
  // own thread.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (line.bytesWrittenToTaps() < 4 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_EQ(line.bytesWrittenToTaps(), 4u);
  // No request seen and nothing readable at the master's end within 100 ms show the tap's bytes
  // never reached a module.
  EXPECT_EQ(line.counts().requestsSeen, 0u);
  pollfd p{master, POLLIN, 0};
  EXPECT_EQ(poll(&p, 1, 100), 0) << "nothing reaches the master's end";
  close(master);
  close(tap);
}

}  // namespace
