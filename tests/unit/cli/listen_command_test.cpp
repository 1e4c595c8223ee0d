// korvex88-cli listen over a fake port: the test plays the line (another master's
// requests and the modules' replies put on the port, the receive event raised, the
// clock moved) and the timers. The command must never write to the port.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_args.h"
#include "cli/cli_session.h"
#include "tests/support/cli_words.h"
#include "tests/support/fake_port.h"
#include "tests/support/fake_services.h"
#include "tests/support/module_wire.h"

namespace {

using Bytes = std::vector<uint8_t>;
using nlohmann::json;

std::string Hex(const Bytes& bytes) {
  static const char* const digits = "0123456789ABCDEF";
  std::string text;
  for (uint8_t b : bytes) {
    text += digits[b >> 4];
    text += digits[b & 15];
  }
  return text;
}

// Another master's poll of station 1: its image, and the reply with DI1, DI3 and DOout0 on.
const Bytes kReadImage = WireRtu({1, 3, 0x00, 48, 0x00, 7});
const Bytes kImage = WireRtu({1, 3, 7, 0x05, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00});
// The timer flags of station 2 and its reply: timer 1 and timer 16 set.
const Bytes kReadFlags2 = WireRtu({2, 1, 0x00, 0x24, 0x00, 0x10});
const Bytes kFlags2 = WireRtu({2, 1, 2, 0x01, 0x80});
// A read of an address the module does not have, refused.
const Bytes kReadBad = WireRtu({1, 3, 0x01, 0x00, 0x00, 0x01});
const Bytes kRefused = WireRtu({1, 0x83, 0x02});

class ListenRig : public ::testing::Test {
 protected:
  FakePort port;
  FakeServices services;
  LineMaster master{port, services};
  TrafficRecord traffic{services, 256};
  std::ostringstream out, err;
  std::unique_ptr<CliOutput> output;
  std::unique_ptr<CliSession> session;
  std::vector<std::string> calls;  // what the command did with the port, in order

  ListenRig() {
    master.Observer = &traffic;
    port.onCall = [this](const std::string& what) { calls.push_back(what); };
  }
  ~ListenRig() override {
    // Whatever a case did, not one byte went out.
    EXPECT_TRUE(port.written.empty());
    for (const std::string& c : calls) EXPECT_NE(c, "output");
  }

  void Listen(const std::vector<std::string>& rest) {
    CliRequest request;
    std::string error;
    ASSERT_TRUE(CheckCliArgs(Args("listen", rest), request, error)) << error;
    output = std::make_unique<CliOutput>(out, err, request.json, false);
    session = std::make_unique<CliSession>(master, services, traffic, request, *output);
    session->Begin();
  }

  CliTimer TimerNamed(const std::string& name) {
    for (const CliTimer& t : session->Timers())
      if (name == t.name) return t;
    ADD_FAILURE() << "no timer " << name;
    return {"", nullptr, nullptr};
  }
  // Moves the clock to `ms` and runs every timer of the command that has come due on the way.
  void At(int64_t ms) {
    for (const char* name : {"listenIdle", "listenRate"}) {
      const CliTimer t = TimerNamed(name);
      if (t.record && t.record->Enabled && !session->Finished()) {
        services.monotonic = ms;
        t.tick();
      }
    }
    services.monotonic = ms;
  }
  // Bytes heard on the line at `ms`, handed over in one receive event.
  void Hear(const Bytes& bytes, int64_t ms) {
    services.monotonic = ms;
    port.waiting.insert(port.waiting.end(), bytes.begin(), bytes.end());
    session->Comm();
  }
  // The line falls quiet long enough for the finder and the pairing to settle.
  void Quiet(int64_t ms) {
    for (int64_t t = services.monotonic + 10; t <= ms; t += 10) At(t);
  }
  void Stop() {
    session->Interrupt();
    ASSERT_TRUE(session->Finished());
  }
  std::vector<json> Lines() const {
    std::vector<json> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    return lines;
  }
  // The frame and run lines, without the figures at the end.
  std::vector<json> Heard() const {
    std::vector<json> heard;
    for (const json& l : Lines())
      if (l.contains("hex")) heard.push_back(l);
    return heard;
  }
  json Figures(int station) const {
    for (const json& l : Lines())
      if (l.contains("stats") && l["station"] == station) return l["stats"];
    return nullptr;
  }
};

TEST_F(ListenRig, OpensThePortAtTheRateAndDropsOnlyWhatCameBeforeIt) {
  Listen({"--port", "ttyUSB0", "--rate", "19200", "--json"});
  EXPECT_TRUE(port.open);
  EXPECT_EQ(port.commPortName, "ttyUSB0");
  EXPECT_EQ(port.settings.rfind("19200,", 0), 0u) << port.settings;
  EXPECT_EQ(port.threshold, 1) << "every byte is taken as it comes";
  // Bytes the driver held from before the open have no time: dropped once, at the open.
  const std::vector<std::string> opening(calls.begin(), calls.end());
  EXPECT_EQ(opening, (std::vector<std::string>{"open", "discard", "threshold"}));
  EXPECT_NE(err.str().find("不向线路发送任何字节"), std::string::npos) << err.str();
}

TEST_F(ListenRig, EachFrameIsPrintedWithItsDirectionStationMeaningAndVerdict) {
  Listen({"--json"});
  // Request and reply of station 1; station 2's flags; a refused read; a request that
  // gets no answer; noise; then station 1 again.
  Hear(kReadImage, 1000);
  Hear(kImage, 1012);
  Hear(kReadFlags2, 1100);
  Hear(kFlags2, 1105);
  Hear(kReadBad, 1200);
  Hear(kRefused, 1203);
  Hear(kReadFlags2, 1300);
  Quiet(2400);  // past the pairing's time-out of a second
  Hear({0x55, 0xAA, 0x00}, 2500);
  Quiet(2600);
  Hear(kReadImage, 2700);
  Hear(kImage, 2730);
  Quiet(2800);
  Stop();

  struct Expect {
    json direction;
    json station, function;
    const char* verdict;
    json replyMs;
    Bytes wire;
  };
  const Expect expected[] = {
      {"request", 1, 3, "answered", 12, kReadImage},
      {"reply", 1, 3, "answered", 12, kImage},
      {"request", 2, 1, "answered", 5, kReadFlags2},
      {"reply", 2, 1, "answered", 5, kFlags2},
      {"request", 1, 3, "refused", 3, kReadBad},
      {"reply", 1, 0x83, "refused", 3, kRefused},
      {"request", 2, 1, "timed_out", nullptr, kReadFlags2},
      {nullptr, nullptr, nullptr, "unrecognised", nullptr, {0x55, 0xAA, 0x00}},
      {"request", 1, 3, "answered", 30, kReadImage},
      {"reply", 1, 3, "answered", 30, kImage},
  };
  const std::vector<json> heard = Heard();
  ASSERT_EQ(heard.size(), std::size(expected)) << out.str();
  for (std::size_t i = 0; i < heard.size(); ++i) {
    SCOPED_TRACE(heard[i].dump());
    const Expect& e = expected[i];
    EXPECT_EQ(heard[i]["direction"], e.direction);
    EXPECT_EQ(heard[i]["station"], e.station);
    EXPECT_EQ(heard[i]["function"], e.function);
    EXPECT_EQ(heard[i]["verdict"], e.verdict);
    if (e.replyMs.is_null()) EXPECT_TRUE(heard[i]["reply_ms"].is_null());
    else EXPECT_EQ(heard[i]["reply_ms"], e.replyMs);
    EXPECT_EQ(heard[i]["hex"], Hex(e.wire));
    EXPECT_EQ(heard[i]["frame"], !e.direction.is_null());
  }
  // The meanings are the traffic record's: a read of the image and what it holds.
  EXPECT_NE(heard[0]["meaning"].get<std::string>().find("读"), std::string::npos) << heard[0]["meaning"];
  EXPECT_TRUE(heard[7]["meaning"].is_null());
}

TEST_F(ListenRig, TheFramingAskedForIsTheOnlyOneFound) {
  const Bytes asciiRead = WireAscii({1, 3, 0x00, 48, 0x00, 7});
  const Bytes asciiImage = WireAscii({1, 3, 7, 0x05, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00});
  struct Case {
    const char* framing;
    bool asciiFound, rtuFound;
  };
  for (const Case& c : {Case{"rtu", false, true}, Case{"ascii", true, false}, Case{"auto", true, true}}) {
    SCOPED_TRACE(c.framing);
    out.str("");
    session.reset();
    Listen({"--json", "--framing", c.framing});
    Hear(asciiRead, 100);
    Hear(asciiImage, 120);
    Quiet(300);
    Hear(kReadImage, 400);
    Hear(kImage, 410);
    Quiet(500);
    Stop();
    int ascii = 0, rtu = 0, unrecognised = 0;
    for (const json& h : Heard()) {
      if (h["framing"] == "ascii") ++ascii;
      if (h["framing"] == "rtu") ++rtu;
      if (h["verdict"] == "unrecognised") ++unrecognised;
    }
    EXPECT_EQ(ascii, c.asciiFound ? 2 : 0);
    EXPECT_EQ(rtu, c.rtuFound ? 2 : 0);
    EXPECT_EQ(unrecognised > 0, !c.asciiFound || !c.rtuFound) << "the other framing's bytes are shown, not dropped";
  }
}

TEST_F(ListenRig, TheFiguresOfEachStationAreGivenAtTheEnd) {
  Listen({"--json", "--seconds", "5"});
  Hear(kReadImage, 100);
  Hear(kImage, 110);
  Hear(kReadImage, 300);
  Hear(kImage, 330);
  Hear(kReadFlags2, 400);
  Quiet(1500);
  Hear(kReadBad, 1600);
  Hear(kRefused, 1620);
  Quiet(1700);
  // --seconds ends the listening by its own timer.
  const CliTimer end = TimerNamed("listenEnd");
  ASSERT_TRUE(end.record->Enabled);
  EXPECT_EQ(end.record->Interval, 5000);
  end.tick();
  ASSERT_TRUE(session->Finished());
  EXPECT_EQ(session->ExitCode(), kExitDone);

  const json one = Figures(1);
  ASSERT_FALSE(one.is_null()) << out.str();
  EXPECT_EQ(one["requests"], 3);
  EXPECT_EQ(one["replies"], 3);
  EXPECT_EQ(one["refusals"], 1);
  EXPECT_EQ(one["timeouts"], 0);
  EXPECT_EQ(one["reply_ms"]["min"], 10);
  EXPECT_EQ(one["reply_ms"]["max"], 30);
  EXPECT_EQ(one["reply_ms"]["mean"], 20.0);
  EXPECT_EQ(one["reply_ms"]["p99"], 30);
  const json two = Figures(2);
  EXPECT_EQ(two["requests"], 1);
  EXPECT_EQ(two["replies"], 0);
  EXPECT_EQ(two["timeouts"], 1);
  EXPECT_TRUE(two["reply_ms"].is_null());
  const json line = Lines().back();
  ASSERT_TRUE(line.contains("line"));
  EXPECT_EQ(line["line"]["requests"], 4);
  EXPECT_EQ(line["line"]["unrecognised_bytes"], 0);
}

TEST_F(ListenRig, WhatComesWhileARequestWaitsIsPrintedAfterItInTheOrderHeard) {
  Listen({"--json"});
  Hear(kReadImage, 100);
  Hear({0xFF, 0xFF}, 104);  // noise where the reply was due: the exchange fails its check
  Hear(kReadFlags2, 200);   // the master goes on
  Hear(kFlags2, 210);
  Quiet(300);
  Stop();
  const std::vector<json> heard = Heard();
  ASSERT_EQ(heard.size(), 4u) << out.str();
  EXPECT_EQ(heard[0]["verdict"], "failed_check");
  EXPECT_EQ(heard[1]["verdict"], "unrecognised");
  EXPECT_EQ(heard[1]["hex"], "FFFF");
  EXPECT_EQ(heard[2]["verdict"], "answered");
  EXPECT_EQ(heard[3]["direction"], "reply");
  EXPECT_EQ(Figures(1)["failed_checks"], 1);
}

TEST_F(ListenRig, ARequestStillWaitingWhenTheListeningEndsIsShownUnanswered) {
  Listen({"--json"});
  Hear(kReadImage, 100);
  Stop();
  const std::vector<json> heard = Heard();
  ASSERT_EQ(heard.size(), 1u) << out.str();
  EXPECT_EQ(heard[0]["verdict"], "unanswered");
  EXPECT_EQ(session->ExitCode(), kExitDone);
}

TEST_F(ListenRig, TheTextSaysEachFrameAndTheRunsThatMadeNone) {
  Listen({});
  Hear(kReadImage, 100);
  Hear(kImage, 112);
  Hear({0x13, 0x37}, 300);
  Quiet(400);
  Stop();
  const std::string text = out.str();
  for (const char* piece : {"请求", "应答", "地址 1", "功能 3", "已应答，12 ms", "01 03 00 30 00 07",
                            "无法识别  2 字节：1337", "请求 1 · 应答 1"})
    EXPECT_NE(text.find(piece), std::string::npos) << piece << " in\n" << text;
}

TEST_F(ListenRig, RepliesThatAnswerAReadFillTheStationsImageAndNothingElse) {
  Listen({"--json", "--images"});
  Hear(kReadImage, 100);
  Hear(kImage, 110);
  Quiet(200);
  Stop();
  const ModuleImage* image = master.Images.Find({1, false});
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(image->Known(ImagePart::BitImage));
  EXPECT_FALSE(image->Known(ImagePart::TimerValues));
  EXPECT_EQ(image->Di[0], 1);
  EXPECT_EQ(image->Di[1], 0);
  EXPECT_EQ(image->Di[2], 1);
  json printed;
  for (const json& l : Lines())
    if (l.contains("image")) printed = l["image"];
  ASSERT_FALSE(printed.is_null()) << out.str();
  EXPECT_EQ(printed["address"], 1);
  EXPECT_EQ(printed["inputs"][0], 1);
  EXPECT_TRUE(printed["timer_values"].is_null()) << "what the master never read is unknown, not zero";
  EXPECT_TRUE(printed["params"].is_null());
}

TEST_F(ListenRig, EveryFrameGoesIntoTheTrafficRecordAsHeard) {
  Listen({});
  Hear(kReadImage, 100);
  Hear(kImage, 112);
  Hear(kReadFlags2, 200);
  Quiet(1300);
  Stop();
  ASSERT_EQ(traffic.size(), 4u);
  EXPECT_EQ(traffic.at(0).Direction, TrafficDirection::Sent);
  EXPECT_EQ(traffic.at(0).Bytes, kReadImage);
  EXPECT_EQ(traffic.at(1).Direction, TrafficDirection::Received);
  EXPECT_EQ(traffic.at(1).Check, TrafficCheck::Ok);
  EXPECT_EQ(traffic.at(1).DelayMs, 12);
  EXPECT_EQ(traffic.at(1).Address, 1);
  // The time of a frame is when its first byte came, not when it was printed.
  EXPECT_EQ(traffic.at(1).UtcMs - traffic.at(0).UtcMs, 12);
  EXPECT_EQ(traffic.at(2).Address, 2);
  EXPECT_EQ(traffic.at(3).Direction, TrafficDirection::TimedOut);
  EXPECT_EQ(traffic.at(3).Address, 2);
  // The time-out is when the second of waiting ran out.
  EXPECT_EQ(traffic.at(3).DelayMs, 1000);
  EXPECT_EQ(traffic.at(3).UtcMs - traffic.at(2).UtcMs, 1000);
}

TEST_F(ListenRig, APortThatWillNotOpenEndsWithThree) {
  port.refuseOpen = true;
  Listen({"--json"});
  ASSERT_TRUE(session->Finished());
  EXPECT_EQ(session->ExitCode(), kExitPort);
  EXPECT_EQ(Lines().at(0)["error"], "port");
}

TEST_F(ListenRig, APortLostWhileListeningEndsWithThreeAndTheFiguresSoFar) {
  Listen({"--json"});
  Hear(kReadImage, 100);
  Hear(kImage, 110);
  session->PortFailed("串口 /dev/ttyUSB0 已断开");
  ASSERT_TRUE(session->Finished());
  EXPECT_EQ(session->ExitCode(), kExitPort);
  EXPECT_EQ(Heard().size(), 2u) << out.str();
  EXPECT_EQ(Figures(1)["replies"], 1);
  EXPECT_NE(err.str().find("已断开"), std::string::npos);
}

// ---- --rate auto ----

TEST_F(ListenRig, RateAutoReopensThePortAtEachRateUntilTheBytesMakeFramesThenListensThere) {
  Listen({"--rate", "auto", "--json"});
  ASSERT_TRUE(port.open);
  std::vector<std::string> rates{port.settings};
  // The line runs at 38400: at every other rate the port hands over noise.
  uint8_t noise = 1;
  int64_t ms = 0;
  while (!port.settings.starts_with("38400,") && ms < 10000) {
    ms += 50;
    Bytes garbage(30);
    for (auto& b : garbage) b = noise = static_cast<uint8_t>(noise * 73 + 41);
    Hear(garbage, ms);
    At(ms);
    if (rates.back() != port.settings) rates.push_back(port.settings);
  }
  ASSERT_EQ(rates.size(), 3u) << "9600, 19200, then 38400";
  EXPECT_TRUE(rates[0].starts_with("9600,"));
  EXPECT_TRUE(rates[1].starts_with("19200,"));
  // The master's exchanges at the line's rate, until the rate is taken.
  for (int k = 0; k < 10 && TimerNamed("listenRate").record->Enabled; ++k) {
    ms += 50;
    Hear(kReadImage, ms);
    Hear(kImage, ms + 5);
    At(ms + 10);
  }
  json found;
  for (const json& l : Lines())
    if (l.contains("rate")) found = l;
  ASSERT_FALSE(found.is_null()) << out.str();
  EXPECT_EQ(found["rate"], 38400);
  EXPECT_GE(found["frames"], 3);
  EXPECT_EQ(found["unrecognised_bytes"], 0);
  EXPECT_TRUE(port.settings.starts_with("38400,"));
  // From here on the frames are printed.
  Hear(kReadImage, ms + 100);
  Hear(kImage, ms + 110);
  Quiet(ms + 200);
  Stop();
  EXPECT_EQ(Heard().size(), 2u) << out.str();
  EXPECT_EQ(session->ExitCode(), kExitDone);
}

TEST_F(ListenRig, RateAutoThatFindsNoRateEndsWithOne) {
  Listen({"--rate", "auto", "--json", "--seconds", "20"});
  Quiet(10000);
  EXPECT_NE(err.str().find("没有数据"), std::string::npos) << err.str();
  TimerNamed("listenEnd").tick();
  EXPECT_EQ(session->ExitCode(), kExitFailed);
}

}  // namespace
