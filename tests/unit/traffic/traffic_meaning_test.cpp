// Frames on the wire, in both framings, to their meaning in words and the check's
// verdict: each request the tool sends and its reply, fed through the link's steps
// to the traffic record, plus an exception reply, a failed check and short replies.
#include "traffic/traffic_meaning.h"

#include <string>
#include <vector>

#include "link/serial_link.h"
#include "shell/events.h"
#include "tests/support/module_wire.h"
#include "tests/support/tool_fixture.h"
#include "traffic/traffic_record.h"

namespace {

using B = std::vector<uint8_t>;

// How the reply reaches the link: as a receive event, or left waiting when the time-out fires.
enum class Via { Receive, TimeOut };
// What the bytes on the line are: the reply PDU framed, framed with its check spoilt, or
// the PDU's own bytes cut off (no frame at all).
enum class Form { Framed, BadCheck, Cut };

struct Case {
  const char* name;
  B request;       // request PDU
  int replyLen;    // RTU bytes the reply is waited for with
  B reply;         // reply PDU (Framed, BadCheck) or raw bytes (Cut)
  Form form;
  Via via;
  const char* verdict;  // ok, check (crc or lrc by the framing), short, none
  const char* requestMeaning;
  const char* replyMeaning;  // "%n": the count of bytes or characters on the line
};

B Values(std::initializer_list<int> v) {
  B out{1, 3, static_cast<uint8_t>(2 * v.size())};
  for (int x : v) {
    out.push_back(static_cast<uint8_t>(x >> 8));
    out.push_back(static_cast<uint8_t>(x & 0xFF));
  }
  return out;
}

const Case kCases[] = {
    {"identity", {1, 17}, 21, IdentityPdu(1), Form::Framed, Via::Receive, "ok", "读设备标识",
     "设备标识 VANTROKORVEX88，版本 1.0"},
    {"timer values", {1, 3, 0, 0, 0, 16}, 37,
     Values({0, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 11000, 12000, 13000, 14000, 65535}),
     Form::Framed, Via::Receive, "ok", "读定时器值",
     "定时器值：1=0 2=1000 3=2000 4=3000 5=4000 6=5000 7=6000 8=7000 9=8000 10=9000 11=10000 12=11000 "
     "13=12000 14=13000 15=14000 16=65535"},
    {"counter values, two of them", {1, 3, 0, 16, 0, 16}, 37, Values({65535, 1}), Form::Framed, Via::Receive, "ok",
     "读计数器值", "计数器值：1=65535 2=1"},
    {"timer flags", {1, 1, 0, 36, 0, 16}, 7, {1, 1, 2, 0x01, 0x80}, Form::Framed, Via::Receive, "ok",
     "读定时器标志", "定时器标志置位：1 16"},
    {"counter flags", {1, 1, 0, 52, 0, 16}, 7, {1, 1, 2, 0x00, 0x00}, Form::Framed, Via::Receive, "ok",
     "读计数器标志", "计数器标志置位：无"},
    // DI1, DI4 and DI23; DO1, DO5 and DO11; V16. Bit 7 of the third input byte and the
    // high nibble of the second output byte stand for nothing.
    {"bit image", {1, 3, 0, 48, 0, 7}, 12, {1, 3, 7, 0x09, 0x00, 0xC0, 0x22, 0xF8, 0x00, 0x80}, Form::Framed,
     Via::Receive, "ok", "读 DI/DO/V 映像", "输入 DI1 DI4 DI23；输出 DO1 DO5 DO11；V 区 V16"},
    {"run state", {1, 3, 0, 32, 0, 1}, 6, {1, 3, 1, 0x03}, Form::Framed, Via::Receive, "ok", "读运行状态",
     "调试状态"},
    {"parameter block", {1, 3, 0, 32, 0, 7}, 19,
     {1, 3, 14, 0x00, 0x01, 0x03, 0x00, 0x00, 0x01, 0x2C, 0x07, 0xD6, 0x09, 0x0F, 0x08, 0x05, 0x03}, Form::Framed,
     Via::Receive, "ok", "读系统参数",
     "系统参数：运行状态，地址 1，波特率 9600，系列号 300，制造日期 2006-09-15 08:05:03"},
    // A year before 1000 keeps four digits.
    {"parameter block of the year 999", {1, 3, 0, 32, 0, 7}, 19,
     {1, 3, 14, 0x00, 0x01, 0x03, 0x00, 0x00, 0x01, 0x2C, 0x03, 0xE7, 0x01, 0x02, 0x08, 0x05, 0x03}, Form::Framed,
     Via::Receive, "ok", "读系统参数",
     "系统参数：运行状态，地址 1，波特率 9600，系列号 300，制造日期 0999-01-02 08:05:03"},
    // DOout3 is bit 27; the module echoes the 7-byte write in 8 bytes.
    {"output on", {1, 5, 0, 27, 0xFF}, 8, {1, 5, 0, 27, 0xFF, 0}, Form::Framed, Via::Receive, "ok", "DO3 置 ON",
     "DO3 已置 ON"},
    // v12 is bit 79.
    {"V bit off", {1, 5, 0, 79, 0x00}, 8, {1, 5, 0, 79, 0x00, 0}, Form::Framed, Via::Receive, "ok", "V12 置 OFF",
     "V12 已置 OFF"},
    {"to debug", {1, 6, 0, 32, 0, 1}, 8, {1, 6, 0, 32, 0, 1}, Form::Framed, Via::Receive, "ok", "切换为调试状态",
     "已切换为调试状态"},
    {"to run", {1, 6, 0, 32, 0, 0}, 8, {1, 6, 0, 32, 0, 0}, Form::Framed, Via::Receive, "ok", "切换为运行状态",
     "已切换为运行状态"},
    // The worked parameter write: block CRC DA E9.
    {"parameter write",
     {0x01, 0x10, 0x01, 0xF0, 0x00, 0x07, 0x10, 0x00, 0x01, 0x03, 0x00, 0x00, 0x01, 0x2C, 0x07, 0xD6, 0x09, 0x0F,
      0x08, 0x05, 0x03, 0xDA, 0xE9},
     8, {1, 16, 1, 0xF0, 0, 7}, Form::Framed, Via::Receive, "ok",
     "写系统参数：地址 1，波特率 9600，系列号 300，制造日期 2006-09-15 08:05:03，运行状态", "写系统参数成功"},
    // An exception reply is shorter than the reply waited for: the time-out finds it.
    {"exception reply", {1, 3, 0, 0, 0, 16}, 37, {1, 0x83, 2}, Form::Framed, Via::TimeOut, "ok", "读定时器值",
     "超时，收到 %n：异常应答，功能码 3，代码 2（非法数据地址）"},
    {"failed check", {1, 3, 0, 32, 0, 1}, 6, {1, 3, 1, 0x00}, Form::BadCheck, Via::Receive, "check", "读运行状态",
     nullptr},
    {"receive event with two bytes", {1, 3, 0, 32, 0, 1}, 6, {0x01, 0x03}, Form::Cut, Via::Receive, "short",
     "读运行状态", nullptr},
    {"good frame shorter than its layout", {1, 3, 0, 48, 0, 7}, 12, {1, 3, 1, 0x00}, Form::Framed, Via::Receive,
     "short", "读 DI/DO/V 映像", "应答数据太短：4 字节，需 10 字节"},
    {"a cut-off reply left at the time-out", {1, 3, 0, 32, 0, 7}, 19, {0x01, 0x03, 0x0E, 0x00}, Form::Cut,
     Via::TimeOut, "short", "读系统参数", nullptr},
    {"no reply", {1, 17}, 21, {}, Form::Cut, Via::TimeOut, "none", "读设备标识", "超时，无应答"},
    {"reply of another station", {1, 3, 0, 32, 0, 1}, 6, {7, 3, 1, 0x00}, Form::Framed, Via::Receive, "ok",
     "读运行状态", "运行状态（来自站号 7）"},
};

class TrafficMeaning : public ToolTest {
 protected:
  TrafficRecord record{services};
  void SetUp() override {
    t.ModuleTable.Current = 1;
    t.ModuleTable.Addr[1] = 1;
    t.Observer = &record;
  }
};

std::string Replace(std::string text, const std::string& what, const std::string& with) {
  const auto at = text.find(what);
  return at == std::string::npos ? text : text.replace(at, what.size(), with);
}

TEST_F(TrafficMeaning, EveryRequestAndReplyInBothFramings) {
  for (const bool ascii : {false, true}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + (ascii ? " (ASCII)" : " (RTU)"));
      t.ModuleTable.AsciiMode[1] = ascii ? -1 : 0;
      // As a builder leaves it: the PDU and two free bytes for the CRC.
      t.CommandState.SendLen = static_cast<int16_t>(c.request.size() + 2);
      t.CommandState.ReplyLen = static_cast<int16_t>(c.replyLen);
      t.FrameBuffer.Data = c.request;
      t.FrameBuffer.Data.resize(c.request.size() + 2);
      SendCommand(t);
      ASSERT_EQ(port.last(), ascii ? WireAscii(c.request) : WireRtu(c.request));

      B wire;
      if (c.form != Form::Cut) {
        wire = ascii ? WireAscii(c.reply) : WireRtu(c.reply);
      } else if (!ascii) {
        wire = c.reply;
      } else if (!c.reply.empty()) {
        // The colon and the digits of the bytes, cut off before the LRC.
        const B whole = WireAscii(c.reply);
        wire.assign(whole.begin(), whole.begin() + 1 + 2 * static_cast<long>(c.reply.size()));
      }
      if (c.form == Form::BadCheck) wire[wire.size() - (ascii ? 3 : 1)] ^= 0x01;
      port.waiting = wire;
      const std::size_t before = record.size();
      if (c.via == Via::Receive) Comm1_OnComm(t);
      else timMscon_Timer(t);
      ASSERT_EQ(record.size(), before + 1);

      const TrafficEntry& sent = record.at(before - 1);
      const TrafficEntry& reply = record.at(before);
      EXPECT_EQ(sent.Direction, TrafficDirection::Sent);
      EXPECT_EQ(sent.Check, TrafficCheck::None);
      EXPECT_EQ(MeaningOf(sent), c.requestMeaning);
      EXPECT_EQ(reply.Direction, c.via == Via::Receive ? TrafficDirection::Received : TrafficDirection::TimedOut);
      EXPECT_EQ(reply.Bytes, wire);

      const std::string verdict = c.verdict;
      const TrafficCheck expected = verdict == "ok"      ? TrafficCheck::Ok
                                    : verdict == "short" ? TrafficCheck::Short
                                    : verdict == "none"  ? TrafficCheck::None
                                    : ascii              ? TrafficCheck::Lrc
                                                         : TrafficCheck::Crc;
      EXPECT_EQ(reply.Check, expected);

      const std::string units = std::to_string(wire.size()) + (ascii ? " 个字符" : " 字节");
      std::string meaning;
      if (c.replyMeaning) {
        meaning = Replace(c.replyMeaning, "%n", units);
      } else if (verdict == "check") {
        meaning = ascii ? "LRC 校验错误" : "CRC 校验错误";
      } else {
        const int waited = ascii ? 2 * (c.replyLen - 2) + 5 : c.replyLen;
        meaning = "应答不完整：收到 " + units + "，应为 " + std::to_string(waited);
        if (c.via == Via::TimeOut) meaning = "超时，收到 " + units + "：" + meaning;
      }
      EXPECT_EQ(MeaningOf(reply), meaning);
    }
  }
}

// The worked frames of the module's protocol, written out by hand.
TEST_F(TrafficMeaning, WorkedFramesReadAsTheyStand) {
  struct Worked {
    B wire;
    bool ascii;
    const char* meaning;
  };
  const Worked requests[] = {
      {{0x01, 0x11, 0xC0, 0x2C}, false, "读设备标识"},
      {{':', '0', '1', '1', '1', 'E', 'E', '\r', '\n'}, true, "读设备标识"},
      {{0x01, 0x03, 0x00, 0x30, 0x00, 0x07, 0x04, 0x07}, false, "读 DI/DO/V 映像"},
      {{0x01, 0x05, 0x00, 0x18, 0xFF, 0x53, 0x4C}, false, "DO0 置 ON"},
      {{0x01, 0x05, 0x00, 0x53, 0xFF, 0x65, 0xBC}, false, "V16 置 ON"},
      {{0x01, 0x06, 0x00, 0x20, 0x00, 0x00, 0x88, 0x00}, false, "切换为运行状态"},
  };
  for (const Worked& w : requests) {
    record.RequestWritten(w.wire, w.ascii, 8);
    EXPECT_EQ(MeaningOf(record.at(record.size() - 1)), w.meaning);
  }
  // The 13 characters ":01030100FB" CR LF: the run-state reply, state 0.
  record.RequestWritten({':', '0', '1', '0', '3', '0', '0', '2', '0', '0', '0', '0', '1', 'D', 'B', '\r', '\n'},
                        true, 13);
  const std::string reply = ":01030100FB\r\n";
  record.ReplyRead(B(reply.begin(), reply.end()), 13, true, true);
  EXPECT_EQ(record.at(record.size() - 1).Check, TrafficCheck::Ok);
  EXPECT_EQ(MeaningOf(record.at(record.size() - 1)), "运行状态");
}

TEST(TrafficExceptions, CodesHaveTheirNames) {
  EXPECT_EQ(ExceptionName(1), "非法功能");
  EXPECT_EQ(ExceptionName(2), "非法数据地址");
  EXPECT_EQ(ExceptionName(3), "非法数据值");
  EXPECT_EQ(ExceptionName(4), "从站设备故障");
  EXPECT_EQ(ExceptionName(6), "从站设备忙");
  EXPECT_EQ(ExceptionName(99), "未知代码");
}

}  // namespace
