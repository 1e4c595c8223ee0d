// korvex88-cli listen as a user runs it, on a listener's end (a tap) of a simulated
// line that other masters drive: mbpoll (libmodbus underneath, written by nobody here)
// in RTU, then korvex88-cli read in ASCII. What the listener prints must be every
// frame the simulator took and sent, paired, with each station's figures, and it must
// not have written one byte into its end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "sim/pty_line.h"
#include "tests/support/program_run.h"
#include "tests/support/still_module.h"

namespace {

using nlohmann::json;

std::string Mbpoll() {
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    const std::string path = std::string(dir) + "/mbpoll";
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return {};
}

// `interruptWhen` is asked with what the program printed so far; once it says yes the
// program gets SIGINT.
Ran RunWith(std::vector<std::string> args,
            const std::function<bool(const std::string& out, const std::string& err)>& interruptWhen = nullptr) {
  Spawn s;
  s.args = std::move(args);
  if (interruptWhen) {
    s.stopWhen = interruptWhen;
    s.stopSignal = SIGINT;
  }
  s.env.push_back("LANG=C.UTF-8");
  s.deadline = std::chrono::seconds(60);
  return RunProgram(s);
}

struct Taken {
  int requests = 0;
  int replies = 0;
};
using Station = std::pair<int, bool>;  // address, ASCII

// A listen of six seconds on a tap of a line of station 1 (RTU) and station 2 (either
// framing), while `masters` drive the line through its master's end; or, with
// `interruptWhen`, a listen without an end that gets SIGINT once its output says so.
struct Listened {
  Ran ran;
  std::map<Station, Taken> truth;  // what the simulated modules took and answered
  uint64_t writtenIntoTap = 0;
  std::vector<json> frames;
  std::map<Station, json> figures;
  std::map<Station, json> images;
  std::vector<json> log;  // the --log file's lines
};

Listened ListenWhile(const std::function<void(const std::string& link, sim::PtyLine& line)>& masters,
                     const std::function<bool(const std::string&)>& interruptWhen = nullptr) {
  Listened l;
  char dir[] = "/tmp/korvex88-cli-listen-XXXXXX";
  if (mkdtemp(dir) == nullptr) {
    ADD_FAILURE() << "no temporary folder";
    return l;
  }
  const std::string link = std::string(dir) + "/line";
  const std::string tap = std::string(dir) + "/tap";
  sim::PtyLine::Options o;
  o.linkPath = link;
  o.modules = {StillModule(1, sim::Framing::Rtu), StillModule(2, sim::Framing::Both)};
  o.living = false;
  o.baud = 9600;
  o.tapPaths = {tap};
  sim::PtyLine line(o);
  std::mutex lock;
  line.onRequest([&](const sim::Exchange& e, sim::PtyLine::Clock::time_point) {
    std::lock_guard<std::mutex> guard(lock);
    Taken& t = l.truth[{e.station, e.wire == sim::Wire::Ascii}];
    ++t.requests;
    if (!e.reply.empty()) ++t.replies;
  });
  std::string why;
  if (!line.start(&why)) {
    ADD_FAILURE() << why;
    return l;
  }
  // The listener says on standard error once its port is open and listening.
  std::atomic<bool> listening{false};
  std::thread listener([&] {
    std::vector<std::string> args{KORVEX88_CLI_PROGRAM, "listen", "--port", tap, "--json", "--images", "--log",
                                  std::string(dir) + "/log"};
    if (!interruptWhen) args.insert(args.end(), {"--seconds", "6"});
    l.ran = RunWith(args, [&](const std::string& out, const std::string& err) {
      if (err.find("正在旁听") != std::string::npos) listening = true;
      return interruptWhen && interruptWhen(out);
    });
    listening = true;  // or it has ended without
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!listening && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  masters(link, line);
  listener.join();
  l.writtenIntoTap = line.bytesWrittenToTaps();
  line.stop();
  std::ifstream logFile(std::string(dir) + "/log");
  for (std::string text; std::getline(logFile, text);) l.log.push_back(json::parse(text));
  std::filesystem::remove_all(dir);

  std::istringstream in(l.ran.out);
  for (std::string text; std::getline(in, text);) {
    const json j = json::parse(text);
    if (j.contains("hex")) l.frames.push_back(j);
    if (j.contains("stats")) l.figures[{j["station"].get<int>(), j["framing"] == "ascii"}] = j["stats"];
    if (j.contains("image")) l.images[{j["image"]["address"].get<int>(), j["image"]["framing"] == "ascii"}] = j["image"];
  }
  return l;
}

// mbpoll reading the four timer values and the sixteen timer flags of stations 1 and 2.
void PollWithMbpoll(const std::string& link) {
  const std::vector<std::string> common{Mbpoll(), "-m", "rtu", "-b", "9600", "-P", "none", "-a", "1,2", "-1", "-o", "1"};
  for (const std::vector<std::string>& what :
       {std::vector<std::string>{"-t", "4", "-r", "1", "-c", "4"}, {"-t", "0", "-0", "-r", "36", "-c", "16"}}) {
    std::vector<std::string> args = common;
    args.insert(args.end(), what.begin(), what.end());
    args.push_back(link);
    RunWith(args);
  }
}

TEST(CliListen, HearsEveryFrameOfTwoOtherMastersOnATapAndWritesNothing) {
  ASSERT_FALSE(Mbpoll().empty()) << "mbpoll is missing: scripts/install-packages installs it";
  Ran read;
  const Listened l = ListenWhile([&](const std::string& link, sim::PtyLine&) {
    PollWithMbpoll(link);
    // Then korvex88-cli reads station 2 in ASCII.
    read = RunWith({KORVEX88_CLI_PROGRAM, "read", "--port", link, "--address", "2", "--framing", "ascii", "--json"});
  });
  EXPECT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(l.writtenIntoTap, 0u) << "the listener wrote into its end";
  ASSERT_EQ(l.ran.status, 0) << l.ran.err;
  for (const json& f : l.frames) {
    SCOPED_TRACE(f.dump());
    EXPECT_TRUE(f["frame"].get<bool>()) << "bytes that made no frame";
    EXPECT_EQ(f["verdict"], "answered");
    if (f["direction"] == "reply") EXPECT_GE(f["reply_ms"].get<int>(), 0);
    EXPECT_FALSE(f["meaning"].get<std::string>().empty());
  }
  ASSERT_EQ(l.truth.size(), 3u) << "station 1 in RTU, station 2 in RTU and in ASCII";
  int frames = 0;
  for (const auto& [station, t] : l.truth) {
    SCOPED_TRACE(std::to_string(station.first) + (station.second ? " ascii" : " rtu"));
    ASSERT_TRUE(l.figures.count(station)) << l.ran.out;
    const json& f = l.figures.at(station);
    EXPECT_EQ(f["requests"], t.requests);
    EXPECT_EQ(f["replies"], t.replies);
    EXPECT_EQ(f["timeouts"], 0);
    EXPECT_EQ(f["failed_checks"], 0);
    EXPECT_EQ(f["stray_replies"], 0);
    frames += t.requests + t.replies;
  }
  EXPECT_EQ(l.truth.at({1, false}).requests, 2);
  EXPECT_EQ(l.truth.at({2, true}).requests, 7) << "korvex88-cli read asks seven things";
  EXPECT_EQ(l.frames.size(), static_cast<std::size_t>(frames));
  // The log has every frame, a request as sent and a reply as received, as the tool's own log.
  ASSERT_EQ(l.log.size(), l.frames.size());
  for (std::size_t i = 0; i < l.log.size(); ++i) {
    EXPECT_EQ(l.log[i]["hex"], l.frames[i]["hex"]);
    EXPECT_EQ(l.log[i]["dir"], l.frames[i]["direction"] == "request" ? "tx" : "rx");
    EXPECT_EQ(l.log[i]["addr"], l.frames[i]["station"]);
  }
  // What korvex88-cli read of station 2, the listener heard too.
  ASSERT_TRUE(l.images.count({2, true})) << l.ran.out;
  const json& heard = l.images.at({2, true});
  const json readBack = json::parse(read.out);
  for (const char* key : {"inputs", "outputs", "v", "timer_values", "counter_values", "state"})
    EXPECT_EQ(heard[key], readBack[key]) << key;
}

TEST(CliListen, AStationThatFallsSilentIsCountedInTimeOuts) {
  ASSERT_FALSE(Mbpoll().empty()) << "mbpoll is missing: scripts/install-packages installs it";
  const Listened l = ListenWhile([&](const std::string& link, sim::PtyLine& line) {
    // Station 2 goes elsewhere: nobody answers it any more.
    ASSERT_TRUE(line.editModule(2, [](sim::Module& m) { m.address = 9; }));
    PollWithMbpoll(link);
  });
  EXPECT_EQ(l.writtenIntoTap, 0u);
  ASSERT_EQ(l.ran.status, 0) << l.ran.err;
  ASSERT_TRUE(l.truth.count({2, false}));
  const Taken& silent = l.truth.at({2, false});
  EXPECT_GT(silent.requests, 0);
  EXPECT_EQ(silent.replies, 0);
  ASSERT_TRUE(l.figures.count({2, false})) << l.ran.out;
  EXPECT_EQ(l.figures.at({2, false})["requests"], silent.requests);
  EXPECT_EQ(l.figures.at({2, false})["timeouts"], silent.requests);
  EXPECT_EQ(l.figures.at({2, false})["replies"], 0);
  EXPECT_EQ(l.figures.at({1, false})["replies"], l.truth.at({1, false}).replies);
  EXPECT_EQ(l.figures.at({1, false})["timeouts"], 0);
  int timeoutLines = 0;
  for (const json& line : l.log) timeoutLines += line["dir"] == "timeout" && line["addr"] == 2;
  EXPECT_EQ(timeoutLines, silent.requests) << "the log has each time-out";
}

TEST(CliListen, SigintEndsTheListeningWithTheFiguresOfWhatWasHeard) {
  ASSERT_FALSE(Mbpoll().empty()) << "mbpoll is missing: scripts/install-packages installs it";
  const Listened l = ListenWhile([&](const std::string& link, sim::PtyLine&) { PollWithMbpoll(link); },
                                 [](const std::string& out) { return out.find("\"direction\":\"reply\"") != std::string::npos; });
  EXPECT_EQ(l.ran.status, 0) << l.ran.err;
  EXPECT_EQ(l.ran.signal, 0) << "ended by itself at the signal, not killed by it";
  ASSERT_FALSE(l.frames.empty());
  ASSERT_TRUE(l.figures.count({1, false})) << l.ran.out;
  EXPECT_GE(l.figures.at({1, false})["replies"].get<int>(), 1);
}

}  // namespace
