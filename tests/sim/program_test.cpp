// The korvex88-sim program as a user starts it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "korvex88_version.h"
#include "tests/sim/sim_support.h"

extern char** environ;

namespace {

struct Spawned {
  pid_t pid = -1;
  int out = -1;  // the program's stdout
  int err = -1;  // its stderr
};

Spawned Start(std::vector<std::string> args) {
  args.insert(args.begin(), KORVEX88_SIM_PROGRAM);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2], err[2];
  EXPECT_EQ(pipe(out), 0);
  EXPECT_EQ(pipe(err), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, err[0]);
  Spawned run;
  EXPECT_EQ(posix_spawn(&run.pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  close(err[1]);
  run.out = out[0];
  run.err = err[0];
  return run;
}

// Reads up to the first newline (or the end).
std::string ReadLine(int fd) {
  std::string line;
  char c;
  while (read(fd, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

std::string ReadAll(int fd) {
  std::string text;
  char chunk[512];
  ssize_t n;
  while ((n = read(fd, chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<std::size_t>(n));
  return text;
}

int Finish(Spawned& run) {
  int status = 0;
  waitpid(run.pid, &status, 0);
  close(run.out);
  close(run.err);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// GNU conventions: --help and --version to standard output and exit 0; a bad option
// gives the reason and the usage on standard error, nothing on standard output, exit 2.
TEST(SimProgram, HelpVersionAndBadOptions) {
  Spawned help = Start({"--help"});
  EXPECT_NE(ReadAll(help.out).find("--fault KIND:PERCENT"), std::string::npos);
  EXPECT_EQ(ReadAll(help.err), "");
  EXPECT_EQ(Finish(help), 0);

  Spawned version = Start({"--version"});
  EXPECT_EQ(ReadAll(version.out), std::string("korvex88-sim ") + KORVEX88_VERSION + "\n");
  EXPECT_EQ(ReadAll(version.err), "");
  EXPECT_EQ(Finish(version), 0);

  for (std::vector<std::string> args : {std::vector<std::string>{},
                                        {"--verbose"},
                                        {"--link", "/tmp/x", "--module", "1:modbus"},
                                        {"--link", "/tmp/x", "--module", "1:rtu:57600"},
                                        {"--link", "/tmp/x", "--module", "1:rtu", "--seed"}}) {
    Spawned bad = Start(args);
    const std::string err = ReadAll(bad.err);
    EXPECT_NE(err.find("Usage: korvex88-sim"), std::string::npos) << err;
    EXPECT_NE(err.find("Try 'korvex88-sim --help'"), std::string::npos) << err;
    EXPECT_EQ(ReadAll(bad.out), "");
    EXPECT_EQ(Finish(bad), 2);
  }
}

TEST(SimProgram, ServesUntilTerminatedThenRemovesTheLinkAndPrintsItsCounts) {
  char dir[] = "/tmp/korvex88-sim-program-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string link = std::string(dir) + "/line";
  Spawned run = Start({"--link", link, "--module", "1:rtu", "--module", "3:ascii"});
  ASSERT_EQ(ReadLine(run.out), link);  // printed once the line is up

  const int fd = open(link.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(simtest::SetSpeed(fd, B9600));  // the modules' rate
  const std::string request = ":0311EC\r\n";
  ASSERT_EQ(write(fd, request.data(), request.size()), static_cast<ssize_t>(request.size()));
  std::string reply;
  while (reply.size() < 43) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 2000) <= 0) break;
    char chunk[64];
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n <= 0) break;
    reply.append(chunk, static_cast<std::size_t>(n));
  }
  EXPECT_EQ(reply, ":03111056414E54524F4B4F5256455838380100B2\r\n");
  close(fd);

  kill(run.pid, SIGTERM);
  EXPECT_EQ(ReadLine(run.out), "requests seen 1, replies sent 1, faults injected 0");
  EXPECT_EQ(Finish(run), 0);
  struct stat st {};
  EXPECT_NE(lstat(link.c_str(), &st), 0);
  rmdir(dir);
}

// A listener's end hears the exchange; what it writes is counted at the end, on
// standard error and in the counts; the record holds the frame received and the one sent.
TEST(SimProgram, ATapHearsTheLineAndTheRecordHoldsEveryFrame) {
  char dir[] = "/tmp/korvex88-sim-program-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string link = std::string(dir) + "/line";
  const std::string tapPath = std::string(dir) + "/tap";
  const std::string record = std::string(dir) + "/record";
  Spawned run = Start({"--link", link, "--module", "1:rtu", "--tap", tapPath, "--record", record});
  ASSERT_EQ(ReadLine(run.out), link);
  const int tap = open(tapPath.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(tap, 0);
  ASSERT_EQ(write(tap, "abc", 3), 3);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));

  const int fd = open(link.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(simtest::SetSpeed(fd, B9600));
  const sim::Bytes request = simtest::Hex("01 11 C0 2C");
  ASSERT_EQ(write(fd, request.data(), request.size()), 4);
  // The request and the 21-byte identity reply, as the tap hears them.
  sim::Bytes heard;
  while (heard.size() < 25) {
    pollfd p{tap, POLLIN, 0};
    if (poll(&p, 1, 2000) <= 0) break;
    uint8_t chunk[64];
    const ssize_t n = read(tap, chunk, sizeof chunk);
    if (n <= 0) break;
    heard.insert(heard.end(), chunk, chunk + n);
  }
  ASSERT_EQ(heard.size(), 25u);
  EXPECT_EQ(simtest::HexOf({heard.begin(), heard.begin() + 4}), "01 11 C0 2C");
  close(fd);
  close(tap);

  kill(run.pid, SIGTERM);
  EXPECT_EQ(ReadLine(run.out), "requests seen 1, replies sent 1, faults injected 0, bytes written into taps 3");
  EXPECT_NE(ReadAll(run.err).find("bytes written into taps 3"), std::string::npos);
  EXPECT_EQ(Finish(run), 0);
  const int r = open(record.c_str(), O_RDONLY);
  ASSERT_GE(r, 0);
  const std::string lines = ReadAll(r);
  close(r);
  const std::string reply(simtest::HexOf({heard.begin() + 4, heard.end()}));
  std::string replyHex;
  for (char c : reply)
    if (c != ' ') replyHex += c;
  const auto received = lines.find(" received 0111C02C\n");
  const auto sent = lines.find(" sent " + replyHex + "\n");
  EXPECT_NE(received, std::string::npos) << lines;
  EXPECT_NE(sent, std::string::npos) << lines;
  EXPECT_LT(received, sent);
  unlink(record.c_str());
  rmdir(dir);
}

// A module silenced and woken through the control file while the program runs.
TEST(SimProgram, SilencesAndWakesAModuleAtSigusr1) {
  char dir[] = "/tmp/korvex88-sim-program-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string link = std::string(dir) + "/line";
  const std::string control = std::string(dir) + "/control";
  Spawned run = Start({"--link", link, "--module", "1:rtu", "--module", "3:ascii", "--control", control});
  ASSERT_EQ(ReadLine(run.out), link);
  const int fd = open(link.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(simtest::SetSpeed(fd, B9600));
  // Whether station 3 answers its identity request within a generous wait.
  const auto answers = [fd] {
    const std::string request = ":0311EC\r\n";
    EXPECT_EQ(write(fd, request.data(), request.size()), static_cast<ssize_t>(request.size()));
    std::string reply;
    while (reply.size() < 43) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 300) <= 0) break;
      char chunk[64];
      const ssize_t n = read(fd, chunk, sizeof chunk);
      if (n <= 0) break;
      reply.append(chunk, static_cast<std::size_t>(n));
    }
    return reply.size() == 43;
  };
  const auto tell = [&](const char* text) {
    const int c = open(control.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(c, 0);
    ASSERT_EQ(write(c, text, strlen(text)), static_cast<ssize_t>(strlen(text)));
    close(c);
    kill(run.pid, SIGUSR1);
  };
  // The signal is taken by the program's own thread, whenever the scheduler lets it
  // run: an exchange takes well under a millisecond, so wait by the clock, not by a
  // count of exchanges.
  const auto within = [](std::chrono::seconds limit, auto done) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  };
  EXPECT_TRUE(answers());
  tell("silence 3\n");
  EXPECT_TRUE(within(std::chrono::seconds(10), [&] { return !answers(); }));
  tell("wake 3\n");
  EXPECT_TRUE(within(std::chrono::seconds(10), answers));
  close(fd);
  kill(run.pid, SIGTERM);
  EXPECT_NE(ReadLine(run.out).find("requests seen"), std::string::npos);
  EXPECT_EQ(Finish(run), 0);
  unlink(control.c_str());
  rmdir(dir);
}

// A FIFO named as the control file is refused with a text at SIGUSR1, not waited on:
// SIGTERM still ends the program at once.
TEST(SimProgram, AFifoAsTheControlFileIsRefusedAndSigtermStillEndsTheProgram) {
  char dir[] = "/tmp/korvex88-sim-program-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string link = std::string(dir) + "/line";
  const std::string control = std::string(dir) + "/control";
  ASSERT_EQ(mkfifo(control.c_str(), 0600), 0);
  Spawned run = Start({"--link", link, "--module", "1:rtu", "--control", control});
  ASSERT_EQ(ReadLine(run.out), link);
  kill(run.pid, SIGUSR1);
  // Its word on standard error, waited for by the clock: a program stuck on the FIFO
  // says nothing.
  std::string said;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (said.find('\n') == std::string::npos && std::chrono::steady_clock::now() < giveUp) {
    pollfd p{run.err, POLLIN, 0};
    char c;
    if (poll(&p, 1, 50) > 0 && read(run.err, &c, 1) == 1) said += c;
  }
  EXPECT_EQ(said, "korvex88-sim: cannot use " + control + " as the control file: it is a FIFO; it is ignored\n");
  kill(run.pid, SIGTERM);
  // Ended by the clock's measure: a program stuck on the FIFO would never end.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int status = 0;
  pid_t ended = 0;
  while ((ended = waitpid(run.pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (ended == 0) {
    kill(run.pid, SIGKILL);
    waitpid(run.pid, &status, 0);
  }
  EXPECT_EQ(ended, run.pid) << "SIGTERM did not end the program";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  close(run.out);
  close(run.err);
  unlink(control.c_str());
  rmdir(dir);
}

}  // namespace
