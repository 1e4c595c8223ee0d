// The monitor's and the log's texts and the trend window's channel names through the
// translation hook: with a translator installed they come in its words, its order of
// placeholders and its plural forms, made when they are asked for; without one they
// are the Chinese they always were.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "history/history_channels.h"
#include "shell/controls.h"
#include "shell/translation.h"
#include "tests/support/table_translator.h"
#include "tests/support/fake_services.h"
#include "tests/support/module_wire.h"
#include "traffic/traffic_log.h"
#include "traffic/traffic_meaning.h"
#include "traffic/traffic_record.h"
#include "traffic/traffic_text.h"

namespace {

using B = std::vector<uint8_t>;

// A translation of a few texts. Its placeholders stand in another order than the
// Chinese ones, so a sentence glued from pieces, or filled before it is translated,
// comes out wrong. A text it lacks stands as its source, %n filled, as Qt does.
const TranslationTable kWords = {
    {{"Meaning", "读设备标识"}, "identity?"},
    {{"Meaning", "%1 置 %2"}, "%2 -> %1"},
    {{"Meaning", "%1 已置 %2"}, "%1 is now %2"},
    {{"Meaning", "输入 %1；输出 %2；V 区 %3"}, "V[%3] out[%2] in[%1]"},
    {{"Meaning", "无"}, "none"},
    {{"Meaning", "系统参数：调试状态，%1"}, "params (debug): %1"},
    {{"Meaning", "地址 %1，波特率 %2，系列号 %3，制造日期 %4"}, "made %4, serial %3, %2 Bd, station %1"},
    {{"Meaning", "超时，收到 %n 字节：%1"}, "%1 [timed out after %n byte(s)]"},
    {{"Meaning", "异常应答，功能码 %1，代码 %2（%3）"}, "refused: %3 (code %2, function %1)"},
    {{"Meaning", "非法数据地址"}, "bad address"},
    {{"Meaning", "%1（来自站号 %2）"}, "station %2 says: %1"},
    {{"Meaning", "运行状态"}, "running"},
    {{"Meaning", "应答不完整：收到 %n 个字符，应为 %1"}, "%1 wanted, %n came"},
    {{"Meaning", "串口断开或无法打开：%1"}, "port gone (%1)"},
    {{"Traffic", "接收"}, "rx"},
    {{"Traffic", "正确"}, "ok"},
    {{"Traffic", "含义"}, "meaning"},
    {{"Traffic", "通讯记录文件 %1 无法打开：%2，已停止记录"}, "log stopped: %2 (%1)"},
    {{"Traffic", "文件夹不存在"}, "no such folder"},
    {{"History", "定时器%1"}, "T%1"},
    {{"History", "计数器标志"}, "counter flags"},
    {{"History", "状态"}, "state"},
};

std::string Translate(const char* context, const char* source, const char*, int n) {
  return TranslateBy(kWords, context, source, n);
}

struct Frame {
  const char* name;
  B request;  // PDU, sent in RTU
  B reply;    // PDU, read framed in RTU; empty: none
  bool timedOut;
  const char* chinese;
  const char* translated;
};

// The meaning of the last entry of each exchange.
const Frame kFrames[] = {
    {"a request", {1, 17}, {}, false, "读设备标识", "identity?"},
    // DOout3 is bit 27.
    {"a one-bit write", {1, 5, 0, 27, 0xFF}, {}, false, "DO3 置 ON", "ON -> DO3"},
    {"its echo", {1, 5, 0, 27, 0xFF}, {1, 5, 0, 27, 0xFF, 0}, false, "DO3 已置 ON", "DO3 is now ON"},
    {"the bit image, no output on",
     {1, 3, 0, 48, 0, 7},
     {1, 3, 7, 0x09, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80},
     false,
     "输入 DI1 DI4；输出 无；V 区 V16",
     "V[V16] out[none] in[DI1 DI4]"},
    {"the parameter block",
     {1, 3, 0, 32, 0, 7},
     {1, 3, 14, 0x01, 0x05, 0x03, 0x00, 0x00, 0x01, 0x2C, 0x07, 0xD6, 0x09, 0x0F, 0x08, 0x05, 0x03},
     false,
     "系统参数：调试状态，地址 5，波特率 9600，系列号 300，制造日期 2006-09-15 08:05:03",
     "params (debug): made 2006-09-15 08:05:03, serial 300, 9600 Bd, station 5"},
    {"an exception found by the time-out",
     {1, 3, 0, 0, 0, 16},
     {1, 0x83, 2},
     true,
     "超时，收到 5 字节：异常应答，功能码 3，代码 2（非法数据地址）",
     "refused: bad address (code 2, function 3) [timed out after 5 byte(s)]"},
    {"a reply of another station", {1, 3, 0, 32, 0, 1}, {7, 3, 1, 0x00}, false, "运行状态（来自站号 7）",
     "station 7 says: running"},
};

class TrafficTranslation : public ::testing::Test {
 protected:
  FakeServices services;
  TrafficRecord record{services};

  void TearDown() override { SetTranslator({}); }

  const TrafficEntry& Play(const Frame& f) {
    record.RequestWritten(WireRtu(f.request), false, 8);
    if (!f.reply.empty()) {
      const B wire = WireRtu(f.reply);
      if (f.timedOut) record.ReplyTimedOut(wire, false);
      else record.ReplyRead(wire, static_cast<int>(wire.size()), false, true);
    }
    return record.at(record.size() - 1);
  }
};

TEST_F(TrafficTranslation, MeaningsComeInTheLanguageInForceWhenAskedFor) {
  for (const Frame& f : kFrames) {
    SCOPED_TRACE(f.name);
    const TrafficEntry& e = Play(f);
    EXPECT_EQ(MeaningOf(e), f.chinese);
    SetTranslator(Translate);
    // The same entry, recorded before the switch, now reads in the translation.
    EXPECT_EQ(MeaningOf(e), f.translated);
    EXPECT_EQ(ColumnText(e, kMeaningColumn), f.translated);
    SetTranslator({});
    EXPECT_EQ(MeaningOf(e), f.chinese);
  }
}

// A count in a sentence reaches the translator as its n, for the plural forms.
TEST_F(TrafficTranslation, CountsOfBytesAndCharactersAreTheTranslatorsN) {
  record.RequestWritten(WireAscii({1, 3, 0, 32, 0, 1}), true, 15);
  const B reply = WireAscii({1, 3, 1, 0x00});
  record.ReplyRead(B(reply.begin(), reply.begin() + 7), 7, true, false);
  const TrafficEntry& e = record.at(1);
  EXPECT_EQ(MeaningOf(e), "应答不完整：收到 7 个字符，应为 15");
  std::vector<int> counts;
  SetTranslator([&](const char* context, const char* source, const char* disambiguation, int n) {
    if (n >= 0) counts.push_back(n);
    return Translate(context, source, disambiguation, n);
  });
  EXPECT_EQ(MeaningOf(e), "15 wanted, 7 came");
  EXPECT_EQ(counts, std::vector<int>{7});
}

TEST_F(TrafficTranslation, ColumnsPortEventsAndTheLogFileFollowTheTranslation) {
  const TrafficEntry& reply = Play(kFrames[6]);
  record.PortLost("/dev/ttyUSB0: I/O error");
  const TrafficEntry& lost = record.at(record.size() - 1);
  SetTranslator(Translate);
  EXPECT_EQ(ColumnText(reply, 1), "rx");
  EXPECT_EQ(ColumnText(reply, 4), "ok");
  EXPECT_EQ(ColumnTitles()[kMeaningColumn], "meaning");
  EXPECT_EQ(MeaningOf(lost), "port gone (/dev/ttyUSB0: I/O error)");

  // The log writes each line's meaning in the language in force when it writes it;
  // its keys and machine values stay.
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("korvex88-tr-" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(dir);
  TextBox status;
  {
    TrafficLog log(dir + "/log.jsonl", status);
    log.Append(reply);
    SetTranslator({});
    log.Append(reply);
  }
  std::ifstream in(dir + "/log.jsonl");
  std::string english, chinese;
  std::getline(in, english);
  std::getline(in, chinese);
  std::filesystem::remove_all(dir);
  EXPECT_NE(english.find("\"dir\":\"rx\""), std::string::npos) << english;
  EXPECT_NE(english.find("\"check\":\"ok\""), std::string::npos) << english;
  EXPECT_NE(english.find("\"meaning\":\"station 7 says: running\""), std::string::npos) << english;
  EXPECT_NE(chinese.find("\"meaning\":\"运行状态（来自站号 7）\""), std::string::npos) << chinese;

  // A log that cannot start says why in one translated sentence.
  SetTranslator(Translate);
  TrafficLog broken(dir + "/no/such/log.jsonl", status);
  EXPECT_EQ(status.Text, "log stopped: no such folder (" + dir + "/no/such/log.jsonl)");
}

TEST_F(TrafficTranslation, ChannelNamesFollowTheTranslationAndTheCsvKeysStay) {
  const int timerFlag1 = BitChannelOf(BitGroup::TimerFlags, 0);
  const int state = BitChannelOf(BitGroup::RunState, 0);
  EXPECT_EQ(BitChannelName(timerFlag1), "定时器1");
  EXPECT_EQ(ValueChannelName(15), "定时器16");
  SetTranslator(Translate);
  EXPECT_EQ(BitChannelName(timerFlag1), "T1");
  EXPECT_EQ(ValueChannelName(15), "T16");
  EXPECT_EQ(BitChannelName(state), "state");
  EXPECT_EQ(BitGroupName(BitGroup::CounterFlags), "counter flags");
  EXPECT_EQ(BitChannelKey(timerFlag1), "timer1_flag");
  EXPECT_EQ(ValueChannelKey(15), "timer16_value");
  EXPECT_EQ(BitChannelKey(state), "state");
}

}  // namespace
