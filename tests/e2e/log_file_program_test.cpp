// The log file and the output of the programs themselves, as a user runs them: a FIFO
// given as the log is refused at once instead of holding the program in its open, a
// file size limit (ulimit -f) stops the log at a whole line instead of killing the
// program, and a standard output whose reader goes away ends korvex88-cli with a
// text instead of a signal.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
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
#include "tests/support/program_run.h"
#include "tests/support/still_module.h"

namespace {

using Clock = std::chrono::steady_clock;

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
  window.env.insert(window.env.end(), {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + dir + "/config", Com1()});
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
  cli.env.push_back(Com1());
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
  cli.env.push_back(Com1());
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
