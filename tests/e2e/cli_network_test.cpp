// korvex88-cli as a user runs it on a line behind ser2net: the program itself, with
// --port socket://… or rfc2217://…, against a simulated line that ser2net serves.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "link/network_port_texts.h"
#include "sim/pty_line.h"
#include "tests/support/program_run.h"
#include "tests/support/ser2net_server.h"
#include "tests/support/still_module.h"

namespace {

// korvex88-cli with these arguments, in the test's own environment and these variables
// more ("NAME=VALUE", each taking the place of one the environment has).
Ran RunCli(const std::vector<std::string>& args, const std::vector<std::string>& variables = {}) {
  Spawn run;
  run.args = {KORVEX88_CLI_PROGRAM};
  run.args.insert(run.args.end(), args.begin(), args.end());
  run.env = variables;
  for (const std::string& entry : OwnEnvironment()) {
    // The '=' is part of the name, so a given "LANG=…" does not push out an inherited
    // "LANGUAGE=…".
    const std::string name = entry.substr(0, entry.find('=') + 1);
    if (std::none_of(variables.begin(), variables.end(), [&](const std::string& v) { return v.rfind(name, 0) == 0; }))
      run.env.push_back(entry);
  }
  // Longer than the other bounds here, because a whole network command must fit in it, including
  // one that waits on a server that never answers.
  run.deadline = std::chrono::seconds(90);
  return RunProgram(run);
}

// Each test gets a fresh temporary folder for the line's link, a simulated line made in Start, and
// a ser2net server that serves that link. If mkdtemp fails, dir_ stays empty and the destructor
// removes nothing.
class CliOverNetwork : public ::testing::Test {
 protected:
  CliOverNetwork() {
    char dir[] = "/tmp/korvex88-cli-net-XXXXXX";
    if (mkdtemp(dir) != nullptr) dir_ = dir;
  }
  ~CliOverNetwork() override {
    // Teardown runs in the reverse order of Start: first the server that serves the link, then the
    // line, then the folder that holds the link.
    server_.Stop();
    if (line_) line_->stop();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  // The line must be started before the server, because the server is given the link path the
  // started line reports. A failed ASSERT here returns only from Start, not from the test.
  void Start(std::vector<sim::Module> modules) {
    sim::PtyLine::Options options;
    options.linkPath = dir_ + "/line";
    options.modules = std::move(modules);
    line_ = std::make_unique<sim::PtyLine>(options);
    std::string why;
    ASSERT_TRUE(line_->start(&why)) << why;
    ASSERT_TRUE(server_.Start(line_->linkPath(), &why)) << why;
  }
  std::string dir_;
  std::unique_ptr<sim::PtyLine> line_;
  Ser2netServer server_;
};

TEST_F(CliOverNetwork, ReadPrintsTheModuleThroughASocketPortInBothFramings) {
  // Each module gets its own serial number, so the printout shows which module answered.
  Start({StillModule(1, sim::Framing::Rtu, 9600, 1001), StillModule(3, sim::Framing::Ascii, 9600, 3003)});
  struct Case {
    std::string port;
    std::vector<std::string> more;
    std::string first, serial;
  } cases[] = {
      {server_.SocketName(), {"--address", "1"}, "地址 1，RTU，9600 bit/s", "系列号 1001"},
      {server_.SocketName(), {"--address", "3", "--framing", "ascii"}, "地址 3，ASCII，9600 bit/s", "系列号 3003"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--port", c.port, "read"};
    args.insert(args.end(), c.more.begin(), c.more.end());
    const Ran ran = RunCli(args);
    EXPECT_EQ(ran.status, 0) << c.port << ran.err;
    // rfind at position 0 checks that standard output begins with the heading line.
    EXPECT_EQ(ran.out.rfind(c.first, 0), 0u) << ran.out;
    EXPECT_NE(ran.out.find(c.serial), std::string::npos) << ran.out;
    // The connection note goes to standard error. It names the port exactly as given and is
    // followed by a round-trip time.
    EXPECT_NE(ran.err.find("已连接 " + c.port + "，网络往返 "), std::string::npos) << ran.err;
  }
}

// The module moves to 19200; the far port follows it there, the read-back finds it.
TEST_F(CliOverNetwork, ParamsOverRfc2217MovesAModuleToANewRateAndReadsItBackThere) {
  Start({StillModule(1, sim::Framing::Rtu, 9600, 1001)});
  // The rate change goes over RFC 2217, which can also change the far port's rate. The socket form
  // cannot, as the bad-usage test shows.
  const Ran moved = RunCli({"--port", server_.Rfc2217Name(), "params", "--address", "1", "--new-rate", "19200"});
  EXPECT_EQ(moved.status, 0) << moved.out << moved.err;
  EXPECT_NE(moved.out.find("读回（地址 1，RTU，19200 bit/s）"), std::string::npos) << moved.out;
  EXPECT_NE(moved.out.find("全部参数与写入一致"), std::string::npos) << moved.out;
  // The simulator itself must hold the new rate, not only the command's own read-back.
  EXPECT_EQ(line_->module(1)->rate(), 19200);

  // After the move, only a read at the new rate finds the module.
  const Ran read = RunCli({"--port", server_.Rfc2217Name(), "--rate", "19200", "read", "--address", "1"});
  EXPECT_EQ(read.status, 0) << read.err;
  const Ran old = RunCli({"--port", server_.Rfc2217Name(), "read", "--address", "1"});
  // Exit 1 here means no answer at 9600, so the server really did follow the module to 19200.
  EXPECT_EQ(old.status, 1) << "at 9600 the moved module is silent: the far port did change rate";
}

// Each of three unusable servers is tried with both read and watch. Every run must end with exit
// 3, one exact line on standard error, and nothing on standard output.
TEST_F(CliOverNetwork, AServerThatCannotBeUsedEndsTheCommandWithExit3AndItsReason) {
  // A socket that listens and never accepts: the system accepts connections for it,
  // and it says nothing.
  const int mute = socket(AF_INET, SOCK_STREAM, 0);
  // Value-initialised, so sin_port is 0 and bind lets the system pick a free loopback port;
  // getsockname then reads that port back.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof a;
  ASSERT_EQ(bind(mute, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  // Connections are completed by the system up to the backlog even though nothing ever calls
  // accept, so the program connects but never hears a reply.
  ASSERT_EQ(listen(mute, 8), 0);
  getsockname(mute, reinterpret_cast<sockaddr*>(&a), &size);
  const std::string muteName = "rfc2217://127.0.0.1:" + std::to_string(ntohs(a.sin_port));
  // FreePort gives a port, and this case expects the refusal text for it.
  const std::string refused = "socket://127.0.0.1:" + std::to_string(Ser2netServer::FreePort());
  struct Case {
    std::string port, why;
  } cases[] = {
      {refused, ConnectionRefusedText(refused)},
      {"rfc2217://nosuch.invalid:4001", HostNotFoundText("rfc2217://nosuch.invalid:4001", "nosuch.invalid")},
      {muteName, NeverNegotiatedText(muteName, 3)},
  };
  for (const Case& c : cases) {
    for (const char* command : {"read", "watch"}) {
      const Ran ran = RunCli({"--port", c.port, command, "--address", "1"});
      EXPECT_EQ(ran.status, 3) << c.port << " " << command;
      // Compares the whole of standard error: the fixed prefix, the reason, one newline, and
      // nothing else.
      EXPECT_EQ(ran.err, "korvex88-cli: 打开串口：" + c.why + "\n") << command;
      EXPECT_TRUE(ran.out.empty()) << ran.out;
    }
  }
  // Closed only after the loop, so the mute socket is still listening for all six runs.
  close(mute);
}

// Every case must end with exit 2, and standard error must begin with the expected reason. The
// `environment` cases go through RunCli's replacement of inherited variables, so a COMn name
// resolves to the given value.
TEST_F(CliOverNetwork, ANameOrARateThePortCannotTakeIsBadUsage) {
  struct Case {
    std::vector<std::string> args;
    std::string why;
    std::vector<std::string> environment = {};
  } cases[] = {
      {{"--port", "socket://127.0.0.1:0", "read", "--address", "1"},
       CliBadPortText(BadPortNumberText("socket://127.0.0.1:0"))},
      {{"--port", "tcp://127.0.0.1:4001", "read", "--address", "1"},
       CliBadPortText(UnknownSchemeText("tcp://127.0.0.1:4001", "tcp"))},
      {{"--port", "socket://127.0.0.1:4001", "scan", "--rate", "all"}, CliRateAllOverSocketText()},
      {{"--port", "socket://127.0.0.1:4001", "params", "--address", "1", "--new-rate", "19200"},
       CliNewRateOverSocketText()},
      // The name as it will be opened is judged: trimmed, and COMn as the environment
      // names it.
      {{"--port", " socket://127.0.0.1:4001", "scan", "--rate", "all"}, CliRateAllOverSocketText()},
      {{"--port", "socket://127.0.0.1:4001\t", "params", "--address", "1", "--new-rate", "19200"},
       CliNewRateOverSocketText()},
      {{"scan", "--rate", "all"}, CliRateAllOverSocketText(), {"KORVEX88_COM1=socket://127.0.0.1:4001"}},
      {{"--port", "COM3", "params", "--address", "1", "--new-rate", "19200"},
       CliNewRateOverSocketText(),
       {"KORVEX88_COM3= socket://127.0.0.1:4001"}},
      {{"--port", "COM2", "read", "--address", "1"},
       CliBadPortText(BadPortNumberText("socket://127.0.0.1")),
       {"KORVEX88_COM2=socket://127.0.0.1"}},
  };
  for (const Case& c : cases) {
    const Ran ran = RunCli(c.args, c.environment);
    EXPECT_EQ(ran.status, 2) << c.why;
    EXPECT_EQ(ran.err.rfind("korvex88-cli: " + c.why + "\n", 0), 0u) << ran.err;
  }
}

// A connection lost in the middle of a command ends it: the text says what happened
// and promises no next command.
TEST_F(CliOverNetwork, AConnectionLostMidCommandEndsItSayingSo) {
  // SOCK_CLOEXEC keeps the listening socket out of the spawned program, so the program cannot hold
  // the port open itself.
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof a;
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(listen(listener, 4), 0);
  getsockname(listener, reinterpret_cast<sockaddr*>(&a), &size);
  const std::string name = "socket://127.0.0.1:" + std::to_string(ntohs(a.sin_port));
  // Takes the first request and hangs up.
  std::thread server([listener] {
    // Waits at most 30 s for the program to connect, so the thread still ends if it never does.
    pollfd p{listener, POLLIN, 0};
    if (poll(&p, 1, 30000) <= 0) return;
    const int c = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) return;
    pollfd q{c, POLLIN, 0};
    char request[64];
    // Reads up to 64 bytes of the first request and then closes the connection at once, which cuts
    // the command off mid-exchange. The byte count is deliberately unused.
    if (poll(&q, 1, 30000) > 0) [[maybe_unused]] const ssize_t n = read(c, request, sizeof request);
    close(c);
  });
  const Ran ran = RunCli({"--port", name, "read", "--address", "1"});
  // The thread is joined before the listener is closed, because the thread still polls and accepts
  // on it.
  server.join();
  close(listener);
  EXPECT_EQ(ran.status, 3) << ran.err;
  // The test requires the ending wording as a whole line and forbids the plain "lost" wording, so
  // the two texts must differ.
  EXPECT_NE(ran.err.find(ConnectionLostEndedText(name) + "\n"), std::string::npos) << ran.err;
  EXPECT_EQ(ran.err.find(ConnectionLostText(name)), std::string::npos) << ran.err;
}

}  // namespace
