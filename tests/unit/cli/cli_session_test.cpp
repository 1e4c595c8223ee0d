// korvex88-cli's commands on the tool's records with a fake port: the test plays the
// module (it puts the reply on the port and raises the receive event) and the timers
// (it fires a tick by calling its handler). Nothing waits.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/cli_rig.h"

namespace {

class CliSessionTest : public ::testing::Test, public CliRig {};

// ---- read ----

TEST_F(CliSessionTest, ReadAsksForEverythingInTurnAndPrintsTheModule) {
  Command("read", {"--address", "1"});
  // The requests to station 1 as the module's documentation writes them out.
  const Bytes expected[] = {
      B({0x01, 0x03, 0x00, 0x20, 0x00, 0x01, 0x85, 0xC0}),  // run state
      B({0x01, 0x03, 0x00, 0x20, 0x00, 0x07, 0x05, 0xC2}),  // parameter block
      B({0x01, 0x03, 0x00, 0x30, 0x00, 0x07, 0x04, 0x07}),  // DI/DO/V image
      B({0x01, 0x01, 0x00, 0x24, 0x00, 0x10, 0x7D, 0xCD}),  // timer flags
      B({0x01, 0x01, 0x00, 0x34, 0x00, 0x10, 0x7C, 0x08}),  // counter flags
      B({0x01, 0x03, 0x00, 0x00, 0x00, 0x10, 0x44, 0x06}),  // timer values
      B({0x01, 0x03, 0x00, 0x10, 0x00, 0x10, 0x45, 0xC3}),  // counter values
  };
  Bytes timers, counters;
  for (int k = 0; k < 16; ++k) {
    timers.push_back(0);
    timers.push_back(static_cast<uint8_t>(k + 1));
    counters.push_back(static_cast<uint8_t>(k == 15 ? 0xFF : 0));
    counters.push_back(static_cast<uint8_t>(k == 15 ? 0xFF : 0));
  }
  const Bytes replies[] = {
      Pdu({1, 3, 1, 0x01}),                       // debug
      Pdu({1, 3, 14}, kBlock),                    // the block says run: the later read wins
      Pdu({1, 3, 7, 0x09, 0x00, 0x40, 0x08, 0x01, 0x01, 0x80}),
      Pdu({1, 1, 2, 0x01, 0x80}),
      Pdu({1, 1, 2, 0x00, 0x02}),
      Pdu({1, 3, 32}, timers),
      Pdu({1, 3, 32}, counters),
  };
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    ASSERT_EQ(port.written.size(), i + 1) << "request " << i;
    EXPECT_EQ(Sent(i), expected[i]) << "request " << i;
    Reply(replies[i]);
    if (i + 1 < std::size(expected)) Next();
  }
  ASSERT_TRUE(session->Finished());
  EXPECT_EQ(session->ExitCode(), kExitDone);
  EXPECT_EQ(Err(), "");
  const std::string text = Out();
  EXPECT_NE(text.find("地址 1，RTU，9600 bit/s"), std::string::npos) << text;
  EXPECT_NE(text.find("运行状态：运行"), std::string::npos) << text;
  EXPECT_NE(text.find("系统参数：地址 1，波特率 9600，系列号 300，制造日期 2006-09-15，制造时间 08:05:03"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("产品系列号：89200609150300"), std::string::npos) << text;
  EXPECT_NE(text.find("10010000 00000000 0000001"), std::string::npos) << text;  // DI1, DI4, DI23
  EXPECT_NE(text.find("00010000 1000"), std::string::npos) << text;               // DOout3, DOout8
  EXPECT_NE(text.find("10000000 00000001"), std::string::npos) << text;           // v01, v16; timer flags 1, 16
  EXPECT_NE(text.find("00000000 01000000"), std::string::npos) << text;           // counter flag 10
  EXPECT_NE(text.find("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16"), std::string::npos) << text;
  EXPECT_NE(text.find("0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 65535"), std::string::npos) << text;
}

TEST_F(CliSessionTest, ReadInAsciiGivesOneJsonObject) {
  Command("read", {"--address", "17", "--framing", "ascii", "--json"});
  // ':' 11 03 0020 0001 LRC CR LF: the run-state read to station 17 in ASCII framing.
  EXPECT_EQ(SentText(0), ":110300200001CB\r\n");
  const Bytes replies[] = {
      Pdu({17, 3, 1, 0x00}),
      Pdu({17, 3, 14}, kBlock),
      Pdu({17, 3, 7, 0x01, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00}),
      Pdu({17, 1, 2, 0x00, 0x00}),
      Pdu({17, 1, 2, 0x00, 0x00}),
      Pdu({17, 3, 32}, Bytes(32, 0)),
      Pdu({17, 3, 32}, Bytes(32, 1)),
  };
  for (std::size_t i = 0; i < std::size(replies); ++i) {
    Reply(replies[i]);
    if (i + 1 < std::size(replies)) Next();
  }
  ASSERT_EQ(session->ExitCode(), kExitDone);
  const auto lines = JsonLines();
  ASSERT_EQ(lines.size(), 1u);
  const auto& o = lines[0];
  EXPECT_EQ(o["ok"], true);
  EXPECT_EQ(o["address"], 17);
  EXPECT_EQ(o["framing"], "ascii");
  EXPECT_EQ(o["rate"], 9600);
  EXPECT_EQ(o["state"], "run");
  EXPECT_EQ(o["params"]["serial"], 300);
  EXPECT_EQ(o["params"]["rate"], 9600);
  EXPECT_EQ(o["params"]["date"], "2006-09-15");
  EXPECT_EQ(o["params"]["time"], "08:05:03");
  ASSERT_EQ(o["inputs"].size(), 23u);
  EXPECT_EQ(o["inputs"][0], 1);
  ASSERT_EQ(o["outputs"].size(), 12u);
  EXPECT_EQ(o["outputs"][11], 1);
  EXPECT_EQ(o["v"].size(), 16u);
  EXPECT_EQ(o["counter_values"][15], 257);
}

// ---- what a failed exchange gives ----

struct Failing {
  const char* name;
  bool ascii;
  Bytes wire;          // what the line delivers; shorter than the reply waits for: the time-out runs
  const char* error;   // --json key
  const char* says;    // on standard error
  int code;            // exception code, -1 for none
};

TEST_F(CliSessionTest, EveryKindOfFailedExchangeEndsTheCommandWithOne) {
  const Failing table[] = {
      {"silence", false, {}, "no_reply", "无应答（超时）", -1},
      // A refusal is shorter than the 8-byte echo the write waits for: it comes to the time-out.
      {"exception rtu", false, WireRtu(B({1, 0x85, 0x02})), "exception", "异常应答：代码 2（非法数据地址）", 2},
      {"exception ascii", true, WireAscii(B({1, 0x85, 0x03})), "exception", "异常应答：代码 3（非法数据值）", 3},
      {"half an echo", false, B({0x01, 0x05, 0x00}), "incomplete", "应答不完整（超时）：收到 3 字节", -1},
      {"bad crc", false, B({0x01, 0x05, 0x00, 0x1B, 0xFF, 0x00, 0x00, 0x00}), "bad_check", "CRC 校验错误", -1},
      {"other station", false, WireRtu(B({2, 5, 0x00, 0x1B, 0xFF, 0x00})), "wrong_reply", "应答来自站号 2", -1},
      {"other bit", false, WireRtu(B({1, 5, 0x00, 0x1C, 0xFF, 0x00})), "wrong_reply", "回显与请求不符", -1},
      {"other value", false, WireRtu(B({1, 5, 0x00, 0x1B, 0x00, 0x00})), "wrong_reply", "回显与请求不符", -1},
  };
  for (const Failing& c : table) {
    SCOPED_TRACE(c.name);
    CliRig rig;
    std::vector<std::string> args{"--address", "1", "--json", "do3=on", "do4=on"};
    if (c.ascii) args.insert(args.end(), {"--framing", "ascii"});
    rig.Command("set", args);
    ASSERT_EQ(rig.port.written.size(), 1u);
    rig.Deliver(c.wire);
    if (!rig.session->Finished()) rig.Tick("timMscon");
    ASSERT_TRUE(rig.session->Finished());
    EXPECT_EQ(rig.session->ExitCode(), kExitFailed);
    EXPECT_EQ(rig.port.written.size(), 1u) << "the write after a failed one went out";
    EXPECT_NE(rig.Err().find(c.says), std::string::npos) << rig.Err();
    EXPECT_NE(rig.Err().find("其余 1 项未写入"), std::string::npos) << rig.Err();
    const auto lines = rig.JsonLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["ok"], false);
    EXPECT_EQ(lines[0]["error"], c.error);
    EXPECT_EQ(lines[0]["write"], "do3");
    EXPECT_EQ(lines[0]["request"], "write_do3");
    if (c.code >= 0) EXPECT_EQ(lines[0]["exception_code"], c.code);
    else EXPECT_FALSE(lines[0].contains("exception_code"));
  }
}

// A module that never answers may use the other framing; one that has answered
// and then fell silent does not.
TEST_F(CliSessionTest, NoReplyFromAModuleThatNeverAnsweredNamesTheOtherFraming) {
  const struct {
    const char* command;
    std::vector<std::string> args;
    int answered;       // requests answered before the silence
    const char* hint;   // nullptr: no hint
  } table[] = {
      {"read", {"--address", "3"}, 0, "可加 --framing ascii 再试"},
      {"read", {"--address", "3", "--framing", "ascii"}, 0, "可加 --framing rtu 再试"},
      {"watch", {"--address", "3"}, 0, "可加 --framing ascii 再试"},
      {"params", {"--address", "3", "--serial", "1"}, 0, "可加 --framing ascii 再试"},
      {"set", {"--address", "3", "do3=on", "do4=on"}, 0, "可加 --framing ascii 再试"},
      {"set", {"--address", "3", "do3=on", "do4=on"}, 1, nullptr},
      {"read", {"--address", "3"}, 1, nullptr},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(std::string(c.command) + " after " + std::to_string(c.answered));
    CliRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.Command(c.command, c.args));
    for (int i = 0; i < c.answered; ++i) {
      if (std::string(c.command) == "set") rig.Reply(Pdu({3, 5, 0x00, 0x1B, 0xFF, 0x00}));
      else rig.Reply(Pdu({3, 3, 1, 0x00}));
      rig.Next();
    }
    if (std::string(c.command) == "watch") rig.Tick("Timer1");
    rig.Tick("timMscon");
    // watch tells the silence on standard output, the others as an error.
    EXPECT_NE((rig.Err() + rig.Out()).find("无应答（超时）"), std::string::npos) << rig.Err() << rig.Out();
    const bool hinted = rig.Err().find("模块可能使用另一种帧格式") != std::string::npos;
    if (c.hint == nullptr) {
      EXPECT_FALSE(hinted) << rig.Err();
    } else {
      EXPECT_NE(rig.Err().find(std::string("模块可能使用另一种帧格式：") + c.hint), std::string::npos) << rig.Err();
    }
  }
}

TEST_F(CliSessionTest, AReadWhoseByteCountIsNotTheOneAskedForFails) {
  Command("read", {"--address", "1"});
  // A parameter-block reply to the run-state read: a good frame, but not the answer.
  Reply(Pdu({1, 3, 14}, kBlock));
  ASSERT_TRUE(session->Finished());
  EXPECT_EQ(session->ExitCode(), kExitFailed);
  EXPECT_NE(Err().find("读运行状态：应答字节数 14，应为 1"), std::string::npos) << Err();
}

TEST_F(CliSessionTest, APortThatWillNotOpenSendsNothingAndEndsWithThree) {
  port.refuseOpen = true;
  port.error = "无法打开串口 /dev/ttyS0：权限不足，当前用户须属于 dialout 组";
  Command("read", {"--address", "1"});
  ASSERT_TRUE(session->Finished());
  EXPECT_EQ(session->ExitCode(), kExitPort);
  EXPECT_TRUE(port.written.empty());
  EXPECT_NE(Err().find("dialout"), std::string::npos) << Err();
}

TEST_F(CliSessionTest, APortLostMidwayEndsWithThree) {
  Command("read", {"--address", "1"});
  session->PortFailed("串口 /dev/ttyUSB0 设备已断开，已关闭；下一条命令将重新打开");
  ASSERT_TRUE(session->Finished());
  EXPECT_EQ(session->ExitCode(), kExitPort);
  EXPECT_NE(Err().find("设备已断开"), std::string::npos) << Err();
}

TEST_F(CliSessionTest, TheTimeoutAskedForIsTheReplyTimeout) {
  Command("read", {"--address", "1", "--rate", "1200", "--timeout", "2500"});
  EXPECT_EQ(Interval("timMscon"), 2500);
  EXPECT_EQ(port.openSettings, "1200,N,8,1");
}

TEST_F(CliSessionTest, WithoutATimeoutTheRateGivesIt) {
  Command("read", {"--address", "1", "--rate", "38400"});
  EXPECT_EQ(Interval("timMscon"), 100);
  EXPECT_EQ(port.openSettings, "38400,N,8,1");
}

// ---- set ----

TEST_F(CliSessionTest, SetWritesInTheOrderGivenEachConfirmedByItsEcho) {
  Command("set", {"--address", "1", "do0=on", "v16=on", "mode=debug", "do0=off"});
  const Bytes expected[] = {
      B({0x01, 0x05, 0x00, 0x18, 0xFF, 0x53, 0x4C}),        // DOout0 on: one value byte
      B({0x01, 0x05, 0x00, 0x53, 0xFF, 0x65, 0xBC}),        // v16 on
      B({0x01, 0x06, 0x00, 0x20, 0x00, 0x01, 0x49, 0xC0}),  // debug
      B({0x01, 0x05, 0x00, 0x18, 0x00, 0x13, 0x0C}),        // DOout0 off
  };
  const Bytes echoes[] = {
      Pdu({1, 5, 0x00, 0x18, 0xFF, 0x00}),
      Pdu({1, 5, 0x00, 0x53, 0xFF, 0x00}),
      Pdu({1, 6, 0x00, 0x20, 0x00, 0x01}),
      Pdu({1, 5, 0x00, 0x18, 0x00, 0x00}),
  };
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    ASSERT_EQ(port.written.size(), i + 1);
    EXPECT_EQ(Sent(i), expected[i]) << i;
    EXPECT_EQ(port.threshold, 8) << "the echo of every write is 8 bytes";
    Reply(echoes[i]);
    if (i + 1 < std::size(expected)) {
      EXPECT_FALSE(Running("timMscon"));
      Next();
    }
  }
  ASSERT_TRUE(session->Finished());
  EXPECT_EQ(session->ExitCode(), kExitDone);
  EXPECT_EQ(Out(),
            "DOout0 置 ON：模块已确认\nv16 置 ON：模块已确认\n运行状态 置 调试：模块已确认\nDOout0 置 OFF：模块已确认\n");
}

// ---- params ----

TEST_F(CliSessionTest, ADryRunPrintsTheWriteAndSendsOnlyTheRead) {
  // The serial as read, or no field at all: the block is written back as read.
  const std::vector<std::string> fields[] = {{"--serial", "300"}, {}};
  for (const auto& given : fields) {
    SCOPED_TRACE(given.empty() ? "no field" : "serial as read");
    CliRig rig;
    std::vector<std::string> args{"--address", "1", "--json", "--dry-run"};
    args.insert(args.end(), given.begin(), given.end());
    ASSERT_NO_FATAL_FAILURE(rig.Command("params", args));
    rig.Reply(Pdu({1, 3, 14}, kBlock));
    ASSERT_TRUE(rig.session->Finished());
    EXPECT_EQ(rig.session->ExitCode(), kExitDone);
    EXPECT_EQ(rig.port.written.size(), 1u) << "a dry run sends the read only";
    const auto lines = rig.JsonLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["dry_run"], true);
    // The module's documented write, block CRC DA E9, frame CRC D0 1E.
    EXPECT_EQ(lines[0]["frame_hex"], "011001F00007100001030000012C07D6090F080503DAE9D01E");
    EXPECT_EQ(lines[0]["written"]["serial"], 300);
  }
}

// A date is always written with four digits of year, as --date takes it.
TEST_F(CliSessionTest, DatesBeforeTheYear1000KeepFourDigits) {
  const struct {
    uint8_t high, low;
    const char* date;
  } cases[] = {{0x03, 0xE7, "0999-09-15"}, {0x00, 0x05, "0005-09-15"}, {0xFF, 0xFF, "65535-09-15"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date);
    CliRig rig;
    rig.Command("params", {"--address", "1", "--serial", "300", "--dry-run"});
    Bytes block = kBlock;
    block[7] = c.high;
    block[8] = c.low;
    rig.Reply(Pdu({1, 3, 14}, block));
    EXPECT_NE(rig.Out().find(std::string("制造日期 ") + c.date + "，"), std::string::npos) << rig.Out();
  }
}

TEST_F(CliSessionTest, ParamsChangesOnlyTheFieldsGivenAndReadsTheBlockBackAtTheNewPlace) {
  services.now = {2026, 3, 2, 10, 11, 12};
  Command("params", {"--address", "1", "--new-address", "101", "--new-rate", "19200", "--serial", "2026001", "--date",
                 "2026-03-02", "--time", "now", "--json"});
  Reply(Pdu({1, 3, 14}, kBlock));
  Next();
  ASSERT_EQ(port.written.size(), 2u);
  // 101 = 0x65, rate index 4, serial 2026001 = 0x001EEA11, 2026 = 0x07EA, 10:11:12; the
  // state as read. The block CRC is over the 14 block bytes; the frame CRC over all.
  Bytes block = B({0x00, 0x65, 0x04, 0x00, 0x1E, 0xEA, 0x11, 0x07, 0xEA, 0x03, 0x02, 0x0A, 0x0B, 0x0C});
  const uint16_t blockCrc = WireCrc16(block);
  Bytes write = B({0x01, 0x10, 0x01, 0xF0, 0x00, 0x07, 0x10});
  write.insert(write.end(), block.begin(), block.end());
  write.push_back(static_cast<uint8_t>(blockCrc & 0xFF));
  write.push_back(static_cast<uint8_t>(blockCrc >> 8));
  EXPECT_EQ(Sent(1), WireRtu(write));

  // The echo comes from the old address, at the old rate.
  const int closes = port.closes;
  Reply(Pdu({1, 16, 0x01, 0xF0, 0x00, 0x07}));
  EXPECT_EQ(port.closes, closes + 1) << "the port is closed to take the new rate";
  Next();
  ASSERT_EQ(port.written.size(), 3u);
  EXPECT_EQ(port.openSettings, "19200,N,8,1");
  EXPECT_EQ(Sent(2), WireRtu(B({101, 3, 0x00, 0x20, 0x00, 0x07})));
  EXPECT_EQ(Interval("timMscon"), 120) << "the time-out of the new rate";
  Reply(Pdu({101, 3, 14}, block));
  ASSERT_TRUE(session->Finished());
  EXPECT_EQ(session->ExitCode(), kExitDone) << Err();
  const auto lines = JsonLines();
  ASSERT_EQ(lines.size(), 1u);
  const auto& o = lines[0];
  EXPECT_EQ(o["ok"], true);
  EXPECT_EQ(o["address"], 1);
  EXPECT_EQ(o["new_address"], 101);
  EXPECT_EQ(o["new_rate"], 19200);
  EXPECT_EQ(o["before"]["serial"], 300);
  EXPECT_EQ(o["written"]["time"], "10:11:12");
  EXPECT_EQ(o["read_back"]["address"], 101);
  EXPECT_EQ(o["read_back"]["date"], "2026-03-02");
  EXPECT_TRUE(o["differs"].empty());
}

TEST_F(CliSessionTest, AReadBackThatDiffersIsAFailureNamingTheFields) {
  Command("params", {"--address", "1", "--serial", "77", "--time", "23:59:58"});
  Reply(Pdu({1, 3, 14}, kBlock));
  Next();
  Reply(Pdu({1, 16, 0x01, 0xF0, 0x00, 0x07}));
  Next();
  // The module kept its serial number and its time stamp.
  Reply(Pdu({1, 3, 14}, kBlock));
  ASSERT_TRUE(session->Finished());
  EXPECT_EQ(session->ExitCode(), kExitFailed);
  EXPECT_NE(Out().find("读回的参数与写入不一致：系列号（写入 77，读回 300）；制造时间（写入 23:59:58，读回 08:05:03）"),
            std::string::npos)
      << Out();
}

// The state byte's upper bits are the module's own: they are written back as read, and
// a read-back that lost them differs, though the run/debug bit is the same.
TEST_F(CliSessionTest, ParamsWritesBackTheWholeStateByteAndComparesIt) {
  Bytes block = kBlock;
  block[0] = 0x81;
  Command("params", {"--address", "1", "--serial", "77", "--json"});
  Reply(Pdu({1, 3, 14}, block));
  Next();
  ASSERT_EQ(port.written.size(), 2u);
  EXPECT_EQ(Sent(1)[7], 0x81);
  Reply(Pdu({1, 16, 0x01, 0xF0, 0x00, 0x07}));
  Next();
  Bytes readBack = block;
  readBack[0] = 0x01;
  readBack[3] = 0, readBack[4] = 0, readBack[5] = 0, readBack[6] = 77;
  Reply(Pdu({1, 3, 14}, readBack));
  ASSERT_TRUE(session->Finished());
  EXPECT_EQ(session->ExitCode(), kExitFailed);
  const auto lines = JsonLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["differs"], nlohmann::json::array({"state"}));
  EXPECT_EQ(lines[0]["written"]["state_byte"], 0x81);
  EXPECT_EQ(lines[0]["read_back"]["state_byte"], 0x01);
  EXPECT_EQ(lines[0]["detail"], "读回的参数与写入不一致：运行状态（写入 调试，状态字节 0x81，读回 调试，状态字节 0x01）");
}

TEST_F(CliSessionTest, TheReadBackIsAskedThreeTimesBeforeItCountsAsNoReply) {
  Command("params", {"--address", "1", "--new-address", "2"});
  Reply(Pdu({1, 3, 14}, kBlock));
  Next();
  Reply(Pdu({1, 16, 0x01, 0xF0, 0x00, 0x07}));
  for (int attempt = 1; attempt <= 3; ++attempt) {
    Next();
    ASSERT_EQ(port.written.size(), 2u + attempt);
    EXPECT_EQ(Sent(1 + attempt), WireRtu(B({2, 3, 0x00, 0x20, 0x00, 0x07})));
    Tick("timMscon");
  }
  ASSERT_TRUE(session->Finished());
  EXPECT_EQ(session->ExitCode(), kExitFailed);
  EXPECT_NE(Err().find("地址 2，RTU，9600 bit/s：读回系统参数：无应答（超时）"), std::string::npos) << Err();
}

TEST_F(CliSessionTest, AWriteTheModuleRefusesIsAnExceptionAndNothingIsReadBack) {
  Command("params", {"--address", "1", "--serial", "5", "--json"});
  Reply(Pdu({1, 3, 14}, kBlock));
  Next();
  Deliver(WireRtu(B({1, 0x90, 0x03})));
  Tick("timMscon");
  ASSERT_TRUE(session->Finished());
  EXPECT_EQ(session->ExitCode(), kExitFailed);
  EXPECT_EQ(port.written.size(), 2u);
  const auto lines = JsonLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["request"], "write_params");
  EXPECT_EQ(lines[0]["error"], "exception");
  EXPECT_EQ(lines[0]["exception_code"], 3);
}

// ---- scan ----

TEST_F(CliSessionTest, ScanListsEachModuleAsItIsFoundAndEndsAfterTheLastProbe) {
  Command("scan", {"--from", "1", "--to", "2", "--json"});
  // ASCII then RTU for each address: the RTU identity request to station 1 is 01 11 C0 2C.
  Tick("ScanModTimer");
  EXPECT_EQ(SentText(0), ":0111EE\r\n");
  Tick("timMscon");
  Tick("ScanModTimer");
  EXPECT_EQ(Sent(1), B({0x01, 0x11, 0xC0, 0x2C}));
  Deliver(WireRtu(IdentityPdu(1, "VANTROKORVEX88", 2, 3)));
  ASSERT_EQ(JsonLines().size(), 1u) << "listed as soon as it answered";
  Tick("ScanModTimer");
  Tick("timMscon");
  Tick("ScanModTimer");
  EXPECT_FALSE(session->Finished()) << "the last probe has not settled yet";
  Tick("timMscon");
  ASSERT_TRUE(session->Finished());
  EXPECT_EQ(session->ExitCode(), kExitDone);
  const auto lines = JsonLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["address"], 1);
  EXPECT_EQ(lines[0]["framing"], "rtu");
  EXPECT_EQ(lines[0]["rate"], 9600);
  EXPECT_EQ(lines[0]["identity"], "VANTROKORVEX88");
  EXPECT_EQ(lines[0]["version"], "2.3");
}

// A module that answers each probe twice is printed once a probe, with the address
// probed, whatever station its replies carry: no module at "地址 0" behind it.
TEST_F(CliSessionTest, AScanPrintsAModuleAnsweringTwiceOnceAProbe) {
  for (const int station : {7, 9}) {
    SCOPED_TRACE(station);
    CliRig rig;
    rig.Command("scan", {"--from", "6", "--to", "8"});
    while (!rig.session->Finished()) {
      const std::size_t sent = rig.port.written.size();
      rig.Tick("ScanModTimer");
      if (rig.port.written.size() == sent) continue;
      const auto [address, ascii] = ProbeTargetOf(rig.port.written.back());
      if (address != 7) {
        rig.Tick("timMscon");
        continue;
      }
      for (int reply = 0; reply < 2 && !rig.session->Finished(); ++reply) {
        const Bytes pdu = IdentityPdu(station);
        rig.Deliver(ascii ? WireAscii(pdu) : WireRtu(pdu));
      }
    }
    // A device at 7 answering as station 9, which no probe asked: no module of the
    // line, listed under neither address; a scan that finds none fails.
    if (station == 9) {
      EXPECT_EQ(rig.session->ExitCode(), kExitFailed);
      EXPECT_EQ(rig.Out(), "扫描结束：找到 0 个模块，用时 0秒\n");
      continue;
    }
    EXPECT_EQ(rig.session->ExitCode(), kExitDone);
    EXPECT_EQ(rig.Out(),
              "找到模块：地址 7，ASCII，9600 bit/s，VANTROKORVEX88，版本 1.0\n"
              "找到模块：地址 7，RTU，9600 bit/s，VANTROKORVEX88，版本 1.0\n"
              "扫描结束：找到 2 个模块，用时 0秒\n");
  }
}

TEST_F(CliSessionTest, ScanOverEveryRateProbesAtEachRateInTurn) {
  Command("scan", {"--from", "7", "--to", "7", "--framing", "rtu", "--rate", "all"});
  std::vector<std::string> rates;
  while (!session->Finished()) {
    Tick("ScanModTimer");
    rates.push_back(port.openSettings);
    Tick("timMscon");
  }
  EXPECT_EQ(rates, (std::vector<std::string>{"9600,N,8,1", "19200,N,8,1", "38400,N,8,1", "4800,N,8,1",
                                             "2400,N,8,1", "1200,N,8,1"}));
  for (const Bytes& probe : port.written) EXPECT_EQ(probe, B({0x07, 0x11, 0xC3, 0x8C}));
  EXPECT_EQ(session->ExitCode(), kExitFailed) << "a scan that finds nothing";
  EXPECT_NE(Out().find("扫描结束：找到 0 个模块"), std::string::npos) << Out();
}

TEST_F(CliSessionTest, AScanTimeoutLongerThanTheTickLengthensTheTick) {
  Command("scan", {"--from", "1", "--to", "1", "--timeout", "400"});
  Tick("ScanModTimer");
  EXPECT_EQ(Interval("timMscon"), 400);
  EXPECT_EQ(Interval("ScanModTimer"), 450);
}

// ---- watch ----

TEST_F(CliSessionTest, WatchPrintsTheModuleOnceThenEachChangeAndTheLineFallingSilent) {
  Command("watch", {"--address", "1", "--json"});
  // The poll cycle after Start: the block, then the image, the state, the flags, the values.
  auto answer = [this](const Bytes& image) {
    const Bytes& req = port.last();
    const int function = req[1];
    const int start = req[2] * 256 + req[3];
    const int count = req[5];
    if (function == 1) return Reply(Pdu({1, 1, 2, 0x00, 0x00}));
    if (start == 32 && count == 7) return Reply(Pdu({1, 3, 14}, kBlock));
    if (start == 32) return Reply(Pdu({1, 3, 1, 0x00}));
    if (start == 48) return Reply(Pdu({1, 3, 7}, image));
    return Reply(Pdu({1, 3, 32}, Bytes(32, 0)));
  };
  const Bytes quiet(7, 0);
  for (int i = 0; i < 7; ++i) {
    Tick("Timer1");
    answer(quiet);
  }
  auto lines = JsonLines();
  ASSERT_EQ(lines.size(), 1u) << "the module once, after the first pass of the cycle";
  EXPECT_TRUE(lines[0].contains("t"));
  EXPECT_EQ(lines[0]["address"], 1);

  // DI2 and DOout9 come on; the image is read once in six ticks.
  Bytes changed = quiet;
  changed[0] = 0x02;
  changed[4] = 0x02;
  for (int i = 0; i < 6; ++i) {
    Tick("Timer1");
    answer(changed);
  }
  lines = JsonLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1]["item"], "di2");
  EXPECT_EQ(lines[1]["from"], 0);
  EXPECT_EQ(lines[1]["to"], 1);
  EXPECT_EQ(lines[2]["item"], "do9");

  // Silence: one line when it falls silent, one when it answers again.
  Tick("Timer1");
  Tick("timMscon");
  Tick("Timer1");
  Tick("timMscon");
  Tick("Timer1");
  answer(changed);
  lines = JsonLines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[3]["item"], "link");
  EXPECT_EQ(lines[3]["from"], "answering");
  EXPECT_EQ(lines[3]["to"], "silent");
  EXPECT_EQ(lines[3]["error"], "no_reply");
  EXPECT_EQ(lines[4]["to"], "answering");

  session->Interrupt();
  ASSERT_TRUE(session->Finished());
  EXPECT_EQ(session->ExitCode(), kExitDone);
  EXPECT_FALSE(Running("Timer1"));
}

TEST_F(CliSessionTest, WatchOfAModuleThatNeverAnsweredEndsWithOne) {
  Command("watch", {"--address", "9"});
  EXPECT_EQ(Interval("Timer1"), 200) << "the window's poll period";
  Tick("Timer1");
  Tick("timMscon");
  Tick("Timer1");
  Tick("timMscon");
  EXPECT_EQ(Out().find("通讯中断"), Out().rfind("通讯中断")) << "said once: " << Out();
  session->Interrupt();
  EXPECT_EQ(session->ExitCode(), kExitFailed);
}

}  // namespace
