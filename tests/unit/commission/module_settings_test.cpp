// A module's settings file: what a backup writes is what a restore takes, and a file
// that is damaged, from another tool or out of the block's range is refused with the
// reason.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>

#include "commission/module_settings.h"
#include "commission/whole_file.h"

namespace {

// The sample sits at the edges of the block: its serial is the largest value four bytes hold, and
// its time is two seconds before midnight. BaudIndex 4 is written out as 19200 bit/s. State byte
// 0x81, that is 129, is named "debug".
ModuleSettings Sample() {
  ModuleSettings s;
  s.identity = "VANTROKORVEX88";
  s.version = "1.0";
  s.savedAt = "2026-12-12T08:05:03+08:00";
  s.block.state = 1;
  SysParamRecord& sp = s.block.sp;
  sp.Address = 101;
  sp.BaudIndex = 4;
  sp.SerialNo = 4294967295LL;
  sp.Year = 2026;
  sp.Month = 2;
  sp.Day = 28;
  sp.Hour = 23;
  sp.Minute = 59;
  sp.Second = 58;
  sp.State = 0x81;
  return s;
}

// The sample's text with one piece replaced.
std::string With(const std::string& from, const std::string& to) {
  std::string text = SettingsFileText(Sample());
  // Only the first occurrence of the piece is replaced. If the piece is missing, the EXPECT fails
  // and the case goes on with the unchanged text.
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(ModuleSettingsFile, WhatIsWrittenIsReadBackFieldForField) {
  const ModuleSettings s = Sample();
  const std::string text = SettingsFileText(s);
  // A person reading the file sees the rate in bit/s and the state by its name.
  EXPECT_NE(text.find("\"rate\": 19200"), std::string::npos) << text;
  EXPECT_NE(text.find("\"state\": \"debug\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"date\": \"2026-02-28\""), std::string::npos) << text;
  ModuleSettings back;
  std::string error;
  ASSERT_TRUE(ParseSettingsFile(text, back, error)) << error;
  EXPECT_EQ(back.identity, s.identity);
  EXPECT_EQ(back.version, s.version);
  EXPECT_EQ(back.savedAt, s.savedAt);
  EXPECT_EQ(back.block.state, 1);
  // The whole state byte comes back, including the bit outside the named state, and not only the
  // state's name.
  EXPECT_EQ(StateByte(back.block), 0x81);
  // An empty list means every block field compared equal after the round trip.
  EXPECT_TRUE(DifferingFields(s.block, back.block).empty());
}

TEST(ModuleSettingsFile, BadFilesAreRefusedWithTheReason) {
  // Each case holds the text of a damaged file and a fragment its error message must contain. The
  // case past 64 bits asks only that the message name the field.
  const struct {
    const char* what;
    std::string text;
    const char* reason;
  } cases[] = {
      {"empty", "", "不是 JSON"},
      {"cut short", SettingsFileText(Sample()).substr(0, 60), "不是 JSON"},
      {"an array", "[1, 2]", "不是 JSON 对象"},
      {"another format", With("korvex88-module-settings", "korvex88-gateway"), "不是模块参数文件（格式为“korvex88-gateway”）"},
      {"a newer format", With("\"format_version\": 1", "\"format_version\": 2"), "文件格式版本 2 较新"},
      {"no identity", With("\"identity\"", "\"identity_\""), "文件缺少“identity”"},
      {"no block", With("\"block\"", "\"blocks\""), "文件缺少“block”"},
      {"a block that is a list", With("\"block\": {", "\"block\": [{") + "]", "不是 JSON"},
      {"no serial", With("\"serial\"", "\"serial_no\""), "文件缺少“block.serial”"},
      {"address as text", With("\"address\": 101", "\"address\": \"101\""), "“block.address”应为整数"},
      {"address with a fraction", With("\"address\": 101", "\"address\": 101.5"), "“block.address”应为整数"},
      {"address 0", With("\"address\": 101", "\"address\": 0"), "“block.address”超出范围：地址为 1 到 255"},
      {"address 256", With("\"address\": 101", "\"address\": 256"), "“block.address”超出范围"},
      {"rate index past the list", With("\"rate_index\": 4", "\"rate_index\": 6"), "“block.rate_index”超出范围：波特率序号为 0 到 5"},
      {"rate and index apart", With("\"rate\": 19200", "\"rate\": 9600"), "“block.rate”与“block.rate_index”不符"},
      {"serial past four bytes", With("4294967295", "4294967296"), "“block.serial”超出范围"},
      {"serial past 64 bits", With("4294967295", "18446744073709551616"), "“block.serial”"},
      {"negative serial", With("4294967295", "-1"), "“block.serial”超出范围"},
      {"month 13", With("2026-02-28", "2026-13-28"), "“block.date”不是有效的日期"},
      {"29 February of a common year", With("2026-02-28", "2026-02-29"), "“block.date”不是有效的日期"},
      {"date as a number", With("\"2026-02-28\"", "20260228"), "“block.date”应为文本"},
      {"hour 24", With("23:59:58", "24:00:00"), "“block.time”不是有效的时间"},
      {"state byte 256", With("\"state_byte\": 129", "\"state_byte\": 256"), "“block.state_byte”超出范围"},
      {"state against its byte", With("\"state\": \"debug\"", "\"state\": \"run\""), "“block.state”与“block.state_byte”"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The identity is set to a marker before the parse. A refused file must leave it as it was, so
    // a parse that fails part way fills nothing.
    ModuleSettings out = Sample();
    out.identity = "untouched";
    std::string error;
    EXPECT_FALSE(ParseSettingsFile(c.text, out, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(out.identity, "untouched") << "a refused file fills nothing";
  }
}

// A leap day and the block's widest year are dates the module can hold.
TEST(ModuleSettingsFile, EveryDateTheBlockCarriesIsTaken) {
  // The year is written with at least four digits and may have five. 65535 is the largest year a
  // 16-bit field holds, and a leap day is taken in a leap year.
  for (const char* date : {"2024-02-29", "0005-01-01", "65535-12-31"}) {
    SCOPED_TRACE(date);
    ModuleSettings out;
    std::string error;
    EXPECT_TRUE(ParseSettingsFile(With("2026-02-28", date), out, error)) << error;
  }
}

TEST(ModuleSettingsFile, TheSavedTimeCarriesItsOffset) {
  // The second argument is the offset in minutes: 480 is +08:00, and -150 is -02:30, which moves
  // the local time 10 h 30 min earlier, into the previous day. Milliseconds are dropped, not
  // rounded, so .999 still prints as :03.
  EXPECT_EQ(IsoLocalTime(1797033903000, 480), "2026-12-12T08:05:03+08:00");
  EXPECT_EQ(IsoLocalTime(1797033903999, -150), "2026-12-11T21:35:03-02:30");
}

class WholeFileTest : public ::testing::Test {
 protected:
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("korvex88-whole-" + std::to_string(::getpid()) + "-" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // Listing every entry in the directory shows whether a scratch file was left beside the target.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
  }
};

TEST_F(WholeFileTest, ASaveReplacesTheFileAndLeavesNoScratchBehind) {
  const std::string path = (dir / "m.json").string();
  std::string error, text;
  ASSERT_TRUE(SaveFileWhole(path, "old\n", error)) << error;
  ASSERT_TRUE(SaveFileWhole(path, "new\n", error)) << error;
  ASSERT_TRUE(ReadSmallFile(path, 100, text, error)) << error;
  EXPECT_EQ(text, "new\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"m.json"});
}

// A write cut short (here by a file size limit, as by a full disk) leaves the old file.
TEST_F(WholeFileTest, AWriteCutShortLeavesTheOldFileAndNoScratch) {
  const std::string path = (dir / "m.json").string();
  std::string error, text;
  ASSERT_TRUE(SaveFileWhole(path, "old\n", error)) << error;
  // The soft file size limit is lowered to 1000 bytes, below the 5000 written. SIGXFSZ is ignored,
  // so the oversized write fails with an error rather than killing the test process. Limit and
  // handler are both restored before any expectation is checked.
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = before;
  small.rlim_cur = 1000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool saved = SaveFileWhole(path, std::string(5000, 'x'), error);
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(saved);
  // The error names the path it could not write.
  EXPECT_NE(error.find("无法写入 " + path), std::string::npos) << error;
  ASSERT_TRUE(ReadSmallFile(path, 100, text, error)) << error;
  EXPECT_EQ(text, "old\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"m.json"});
}

TEST_F(WholeFileTest, NoRegularFileIsNeitherReadNorReplaced) {
  const std::string fifo = (dir / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string error, text;
  // The FIFO is refused both for reading and for saving. The stat below shows it is still a FIFO,
  // not replaced by a regular file.
  EXPECT_FALSE(ReadSmallFile(fifo, 100, text, error));
  EXPECT_NE(error.find("不是普通文件"), std::string::npos) << error;
  EXPECT_FALSE(SaveFileWhole(fifo, "x", error));
  EXPECT_NE(error.find("不是普通文件"), std::string::npos) << error;
  struct stat st {};
  ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO is still there";
}

TEST_F(WholeFileTest, AFileLargerThanTheBoundIsRefused) {
  const std::string path = (dir / "big").string();
  std::string error, text;
  ASSERT_TRUE(SaveFileWhole(path, std::string(5000, 'x'), error)) << error;
  // The bound is inclusive: a 5000-byte file is refused at 4999 and taken at 5000.
  EXPECT_FALSE(ReadSmallFile(path, 4999, text, error));
  EXPECT_NE(error.find("文件大于 4999 字节"), std::string::npos) << error;
  EXPECT_TRUE(ReadSmallFile(path, 5000, text, error)) << error;
}

}  // namespace
