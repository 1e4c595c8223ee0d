// A master nobody here wrote (mbpoll, libmodbus underneath) reads two simulated
// modules through the master's end while the listener's frame finder reads a tap:
// every request and every reply mbpoll saw must be found there and paired.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "listen/frame_finder.h"
#include "listen/pairing.h"
#include "sim/pty_line.h"
#include "tests/sim/sim_support.h"

extern char** environ;

namespace {

std::string Mbpoll() {
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    const std::string path = std::string(dir) + "/mbpoll";
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return {};
}

// Runs mbpoll to its end (killed after ten seconds), its output thrown away; its
// exit status.
int RunMbpoll(std::vector<std::string> args) {
  args.insert(args.begin(), Mbpoll());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

TEST(MbpollOnTheBus, EveryRequestAndReplyIsFoundOnATapAndPaired) {
  ASSERT_FALSE(Mbpoll().empty()) << "mbpoll is missing: scripts/install-packages installs it";
  char dir[] = "/tmp/korvex88-sim-mbpoll-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string link = std::string(dir) + "/line";
  const std::string tapPath = std::string(dir) + "/tap";
  sim::PtyLine::Options o;
  o.linkPath = link;
  o.modules = {simtest::KnownModule(1, sim::Framing::Rtu), simtest::KnownModule(2, sim::Framing::Rtu)};
  o.living = false;
  o.baud = 9600;
  o.tapPaths = {tapPath};
  sim::PtyLine line(o);
  std::string error;
  ASSERT_TRUE(line.start(&error)) << error;
  const int tap = open(tapPath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(tap, 0);

  // The listener reads the tap on its own thread while mbpoll drives the line.
  FrameFinder finder(FindFraming::Auto);
  std::vector<HeardPiece> pieces;
  std::atomic<bool> done{false};
  std::thread listener([&] {
    for (;;) {
      pollfd p{tap, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) {
        if (done) break;
        continue;
      }
      uint8_t chunk[512];
      const ssize_t n = read(tap, chunk, sizeof chunk);
      if (n <= 0) continue;
      for (auto& piece : finder.Feed(chunk, static_cast<std::size_t>(n), NowMs())) pieces.push_back(std::move(piece));
    }
    for (auto& piece : finder.Flush()) pieces.push_back(std::move(piece));
  });

  // Four timer values (holding registers 0..3) and the sixteen timer flags (bits
  // 36..51), of each station: the reads the module answers in Modbus's own sizes.
  const std::vector<std::string> common{"-m", "rtu", "-b", "9600", "-P", "none", "-a", "1,2", "-1", "-o", "1"};
  auto with = [&](std::vector<std::string> more) {
    more.insert(more.begin(), common.begin(), common.end());
    more.push_back(link);
    return more;
  };
  EXPECT_EQ(RunMbpoll(with({"-t", "4", "-r", "1", "-c", "4"})), 0);
  EXPECT_EQ(RunMbpoll(with({"-t", "0", "-0", "-r", "36", "-c", "16"})), 0);
  // Until the tap has given everything the line carried.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (line.repliesWritten() < 4 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  done = true;
  listener.join();
  close(tap);
  line.stop();
  rmdir(dir);

  LinePairing pairing;
  std::vector<HeardExchange> exchanges;
  for (const auto& piece : pieces) {
    EXPECT_TRUE(piece.IsFrame) << "bytes that made no frame: " << simtest::HexOf(piece.Bytes);
    for (auto& e : pairing.Take(piece)) exchanges.push_back(std::move(e));
  }
  ASSERT_EQ(exchanges.size(), 4u);
  for (const auto& e : exchanges) {
    SCOPED_TRACE(e.Station.Address);
    ASSERT_EQ(e.Verdict, HeardVerdict::Answered);
    EXPECT_GE(e.ReplyMs, 0);
  }
  for (int station : {1, 2}) {
    const HeardFigures& f = pairing.Of({station, false});
    EXPECT_EQ(f.Requests, 2);
    EXPECT_EQ(f.Replies, 2);
    EXPECT_EQ(f.TimeOuts + f.FailedChecks + f.StrayReplies, 0);
  }
  // What the replies say, as the known module holds it.
  EXPECT_EQ(exchanges[0].Result.Kind, ReplyKind::TimerValues);
  EXPECT_EQ(exchanges[0].Result.ValueCount, 4);
  EXPECT_EQ(exchanges[0].Result.Values[0], 1);
  EXPECT_EQ(exchanges[0].Result.Values[1], 0x1234);
  EXPECT_EQ(exchanges[1].Station.Address, 2);
  EXPECT_EQ(exchanges[2].Result.Kind, ReplyKind::TimerFlags);
  EXPECT_EQ(exchanges[2].Result.Flags[0], 1);
  EXPECT_EQ(exchanges[2].Result.Flags[1], 0);
  EXPECT_EQ(exchanges[2].Result.Flags[15], 1);
}

}  // namespace
