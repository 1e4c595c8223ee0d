// The log file and the output of the programs themselves, as a user runs them: a FIFO
// given as the log is refused at once instead of holding the program in its open, a
// file size limit (ulimit -f) stops the log at a whole line instead of killing the
// program, and a standard output whose reader goes away ends korvex88-cli with a
// text instead of a signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sim/pty_line.h"
#include "tests/support/still_module.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Ran {
  int status = -1;  // the exit status; -1 when the program did not exit by itself
  int signal = 0;   // the signal that ended it, if one did
  std::string out, err;
};

struct Spawn {
  std::vector<std::string> args;  // the program first
  std::vector<std::string> env;   // added to the test's own environment
  rlim_t fileSizeLimit = RLIM_INFINITY;
  // Asked with what came so far each time more comes: true closes standard output's
  // reading end; the program is then left to end by itself.
  std::function<bool(const std::string& out, const std::string& err)> closeOutWhen;
  // True ends the program with SIGTERM.
  std::function<bool(const std::string& out, const std::string& err)> stopWhen;
  std::chrono::seconds deadline{30};
};

Ran RunProgram(const Spawn& s) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  env.insert(env.end(), s.env.begin(), s.env.end());
  std::vector<char*> envp, argv;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = s.args;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  Ran ran;
  int outPipe[2], errPipe[2];
  if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) return ran;
  const pid_t pid = fork();
  if (pid == 0) {
    // Only calls a child of a threaded program may make before exec.
    rlimit limit{s.fileSizeLimit, s.fileSizeLimit};
    if (s.fileSizeLimit != RLIM_INFINITY) setrlimit(RLIMIT_FSIZE, &limit);
    dup2(outPipe[1], STDOUT_FILENO);
    dup2(errPipe[1], STDERR_FILENO);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(outPipe[1]);
  close(errPipe[1]);
  const auto start = Clock::now();
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  bool stopped = false;
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    if (Clock::now() - start > s.deadline) {
      kill(pid, SIGKILL);
      ADD_FAILURE() << args[0] << " did not end: " << ran.out << ran.err;
      break;
    }
    if (poll(fds, 2, 100) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char chunk[4096];
      const ssize_t n = read(fds[i].fd, chunk, sizeof chunk);
      if (n <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
        continue;
      }
      (i == 0 ? ran.out : ran.err).append(chunk, static_cast<std::size_t>(n));
    }
    if (fds[0].fd >= 0 && s.closeOutWhen && s.closeOutWhen(ran.out, ran.err)) {
      close(fds[0].fd);
      fds[0].fd = -1;
    }
    if (!stopped && s.stopWhen && s.stopWhen(ran.out, ran.err)) {
      kill(pid, SIGTERM);
      stopped = true;
    }
  }
  for (auto& f : fds)
    if (f.fd >= 0) close(f.fd);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) ran.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) ran.signal = WTERMSIG(status);
  return ran;
}

class LogFileProgramTest : public ::testing::Test {
 protected:
  LogFileProgramTest() {
    char name[] = "/tmp/korvex88-log-program-XXXXXX";
    if (mkdtemp(name) != nullptr) dir = name;
  }
  ~LogFileProgramTest() override {
    if (line) line->stop();
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }

  // An RTU module at 1, standing still, on COM1.
  void StartLine() {
    sim::PtyLine::Options options;
    options.linkPath = dir + "/line";
    options.modules = {StillModule(1, sim::Framing::Rtu)};
    options.living = false;
    line = std::make_unique<sim::PtyLine>(options);
    std::string why;
    ASSERT_TRUE(line->start(&why)) << why;
  }
  std::string Com1() const { return "KORVEX88_COM1=" + dir + "/line"; }

  std::string Fifo() {
    const std::string path = dir + "/log.fifo";
    EXPECT_EQ(mkfifo(path.c_str(), 0644), 0);
    return path;
  }

  std::string dir;
  std::unique_ptr<sim::PtyLine> line;
};

TEST_F(LogFileProgramTest, AFifoAsTheLogIsRefusedAtOnceByEitherProgram) {
  const std::string fifo = Fifo();
  const std::string refused = "通讯记录文件 " + fifo + " 无法打开：不是普通文件，已停止记录";

  Spawn cli;
  cli.args = {KORVEX88_CLI_PROGRAM, "set", "--address", "1", "do0=on", "--log", fifo};
  cli.deadline = std::chrono::seconds(10);
  const Ran ran = RunProgram(cli);
  EXPECT_EQ(ran.status, 2);
  EXPECT_NE(ran.err.find(refused), std::string::npos) << ran.err;

  // The window says so and goes on to show itself; the test then ends it.
  Spawn window;
  window.args = {KORVEX88_PROGRAM, "--log", fifo};
  window.env = {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + dir + "/config", Com1()};
  window.deadline = std::chrono::seconds(10);
  window.stopWhen = [&](const std::string&, const std::string& err) { return err.find(refused) != std::string::npos; };
  const Ran shown = RunProgram(window);
  EXPECT_NE(shown.err.find(refused), std::string::npos) << shown.err;
}

// ulimit -f smaller than the log will grow: the write past it fails (the signal the
// limit raises is ignored), the line cut by it is taken back out, the program says so
// and finishes its command.
TEST_F(LogFileProgramTest, AFileSizeLimitStopsTheLogAtAWholeLineAndTheCommandGoesOn) {
  StartLine();
  const std::string log = dir + "/traffic.jsonl";
  Spawn cli;
  cli.args = {KORVEX88_CLI_PROGRAM, "set", "--address", "1", "do0=on", "do1=on", "do2=on", "--log", log};
  cli.env = {Com1()};
  cli.fileSizeLimit = 300;
  const Ran ran = RunProgram(cli);
  EXPECT_EQ(ran.signal, 0) << "killed by signal " << ran.signal;
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_NE(ran.err.find("通讯记录文件 " + log + " 无法写入：文件太大，已停止记录"), std::string::npos) << ran.err;
  EXPECT_NE(ran.out.find("DOout2 置 ON：模块已确认"), std::string::npos) << ran.out;
  std::ifstream in(log);
  int lines = 0;
  for (std::string text; std::getline(in, text); ++lines)
    EXPECT_NO_THROW(nlohmann::json::parse(text)) << text;
  EXPECT_GE(lines, 1);
  EXPECT_LE(std::filesystem::file_size(log), 300u);
  std::ifstream whole(log, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes.back(), '\n');
}

// watch prints until it is stopped; a reader that goes away first (a pipe into head)
// ends it with a text and status 1, not with SIGPIPE.
TEST_F(LogFileProgramTest, AStandardOutputWhoseReaderGoesAwayEndsTheCliWithAText) {
  StartLine();
  Spawn cli;
  cli.args = {KORVEX88_CLI_PROGRAM, "watch", "--address", "1"};
  cli.env = {Com1()};
  cli.closeOutWhen = [](const std::string& out, const std::string&) { return out.find('\n') != std::string::npos; };
  // A counter that counts gives watch a line to write after the reader has gone.
  cli.stopWhen = [this, last = Clock::now()](const std::string&, const std::string&) mutable {
    if (Clock::now() - last > std::chrono::milliseconds(300)) {
      line->editModule(1, [](sim::Module& m) { ++m.counterValue[0]; });
      last = Clock::now();
    }
    return false;
  };
  const Ran ran = RunProgram(cli);
  EXPECT_EQ(ran.signal, 0) << "killed by signal " << ran.signal;
  EXPECT_EQ(ran.status, 1);
  EXPECT_NE(ran.err.find("korvex88-cli: 标准输出已关闭，已停止"), std::string::npos) << ran.err;
}

}  // namespace
