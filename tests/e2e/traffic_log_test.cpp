// The log file of the traffic record on a simulated line: entry by entry the frames
// the line took and sent back, and a log that cannot be opened leaving the poll alone.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/line_fixture.h"
#include "traffic/traffic_log.h"
#include "traffic/traffic_record.h"
#include "traffic/traffic_text.h"

namespace e2e {
namespace {

// The value of a string field of one JSON line, as the log writes it (no escapes in
// these fields); "-" when the field is absent.
std::string Field(const std::string& line, const std::string& name) {
  const std::string key = "\"" + name + "\":\"";
  const auto at = line.find(key);
  if (at == std::string::npos) return "-";
  const auto end = line.find('"', at + key.size());
  return line.substr(at + key.size(), end - at - key.size());
}

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class TrafficLogLine : public LineTest {
 protected:
  TrafficRecord record{services};
  std::string folder = std::filesystem::temp_directory_path() / ("korvex88-log-" + std::to_string(getpid()));

  TrafficLogLine() {
    std::filesystem::create_directories(folder);
    t.Observer = &record;
  }
  ~TrafficLogLine() override { std::filesystem::remove_all(folder); }
};

TEST_F(TrafficLogLine, TheLogHoldsEveryFrameTheLineTookAndSentInOrder) {
  const std::string path = folder + "/line.jsonl";
  TrafficLog log(path, t.Form1.Text6);
  record.AddListener([&log](const TrafficEntry& e) { log.Append(e); });
  // Spoilt replies that still come whole, and silence: every reply the tool counts is
  // all the line sent for it.
  sim::FaultPlan faults;
  faults[sim::FaultKind::BadCheck] = 20;
  faults[sim::FaultKind::Garbage] = 10;
  faults[sim::FaultKind::Silence] = 10;
  faults[sim::FaultKind::OtherAddress] = 10;
  StartLine({StillModule(5, sim::Framing::Rtu), StillModule(3, sim::Framing::Ascii)}, faults, 7);
  StartPolling(5);
  PollTicks(25);
  // The ASCII module as a scan would have found it: its slot in ASCII framing.
  t.Form1.Address.Text = "3";
  Start_Click(t);
  t.ModuleTable.AsciiMode[t.ModuleTable.Current] = -1;
  PollTicks(32);

  const std::vector<std::string> lines = Lines(path);
  ASSERT_EQ(lines.size(), record.size());
  ASSERT_EQ(lines.size(), 2 * TakenCount());
  int failedChecks = 0, timeOuts = 0;
  for (std::size_t i = 0; i < TakenCount(); ++i) {
    SCOPED_TRACE("exchange " + std::to_string(i));
    const sim::Exchange e = TakenAt(i).exchange;
    const std::string& request = lines[2 * i];
    const std::string& reply = lines[2 * i + 1];
    const std::string framing = e.wire == sim::Wire::Ascii ? "ascii" : "rtu";
    EXPECT_EQ(Field(request, "dir"), "tx");
    EXPECT_EQ(Field(request, "framing"), framing);
    EXPECT_EQ(Field(request, "hex"), HexText(e.request));
    EXPECT_EQ(Field(request, "check"), "-");
    EXPECT_EQ(Field(reply, "dir"), e.reply.empty() ? "timeout" : "rx");
    EXPECT_EQ(Field(reply, "framing"), framing);
    EXPECT_EQ(Field(reply, "hex"), HexText(e.reply));
    EXPECT_NE(reply.find("\"delay_ms\":"), std::string::npos);
    if (e.fault == sim::FaultKind::BadCheck) {
      EXPECT_EQ(Field(reply, "check"), framing == "rtu" ? "crc" : "lrc");
      ++failedChecks;
    }
    if (!e.fault) {
      EXPECT_EQ(Field(reply, "check"), "ok") << reply;
      ASSERT_FALSE(e.reply.empty());
      EXPECT_EQ(reply.find("校验错误"), std::string::npos);
    }
    if (e.reply.empty()) ++timeOuts;
    for (const std::string* line : {&request, &reply}) {
      EXPECT_EQ(Field(*line, "t").size(), 29u) << *line;
      EXPECT_EQ(line->back(), '}');
    }
  }
  EXPECT_GT(failedChecks, 0);
  EXPECT_GT(timeOuts, 0);
  EXPECT_EQ(TakenAt(TakenCount() - 1).exchange.wire, sim::Wire::Ascii);
}

TEST_F(TrafficLogLine, ALogInAFolderThatDoesNotExistLeavesThePollingAlone) {
  const std::string path = folder + "/missing/line.jsonl";
  TrafficLog log(path, t.Form1.Text6);
  record.AddListener([&log](const TrafficEntry& e) { log.Append(e); });
  EXPECT_EQ(t.Form1.Text6.Text, "通讯记录文件 " + path + " 无法打开：文件夹不存在，已停止记录");

  StartLine({StillModule(5, sim::Framing::Rtu)});
  StartPolling(5);
  EXPECT_EQ(t.CommCount, 7);
  EXPECT_EQ(t.ErrCount, 0);
  EXPECT_EQ(t.Form1.Text4.Text, "1234567");
  EXPECT_EQ(record.size(), 14u);
  EXPECT_FALSE(std::filesystem::exists(folder + "/missing"));
}

}  // namespace
}  // namespace e2e
