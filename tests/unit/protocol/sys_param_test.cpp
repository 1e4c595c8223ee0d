// The module's parameter block: reading it into the panel, the write that the
// panel's button queues, and the fields that stop a write. Expected frames are
// written out by hand; their CRCs were worked out apart from the code under test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/command_queue.h"
#include "shell/sys_param.h"
#include "shell/events.h"
#include "tests/support/module_wire.h"
#include "tests/support/tool_fixture.h"

namespace {

const char* const kRates[] = {"1200", "2400", "4800", "9600", "19200", "38400"};

class SysParamTest : public ToolTest {
 protected:
  void SetUp() override {
    for (const char* rate : kRates) t.Form1.Baud.AddItem(rate);
    t.ModuleTable.Current = 1;
    t.ModuleTable.Addr[1] = 1;
  }

  // A block read reply as the receive step leaves it: address, 3, byte count 14,
  // the block and two frame-CRC bytes (already checked, not read here).
  void Receive(const std::vector<uint8_t>& block) {
    std::vector<uint8_t> reply = {0x01, 0x03, 0x0E};
    reply.insert(reply.end(), block.begin(), block.end());
    reply.push_back(0);
    reply.push_back(0);
    t.FrameBuffer.Data = reply;
    t.FrameBuffer.Length = static_cast<int16_t>(reply.size());
  }

  // The panel as the worked example fills it, the clock at 08:05:03.
  void FillPanel(const std::string& address, const std::string& serial, int baudIndex) {
    t.Form1.Address.Text = address;
    t.Form1.Text4.Text = serial;
    t.Form1.Baud.Select(baudIndex);
    services.now = {2026, 12, 12, 8, 5, 3};
  }

  // Confirms the write and runs the tick that sends it.
  void WriteNow() {
    Command1_Click(t);
    Timer1_Timer(t);
  }
};

// The worked block: state 0, address 1, rate 3, serial 300, 2006-9-15, 8:5:3.
const std::vector<uint8_t> kExampleBlock = {0x00, 0x01, 0x03, 0x00, 0x00, 0x01, 0x2C,
                                            0x07, 0xD6, 0x09, 0x0F, 0x08, 0x05, 0x03};

TEST_F(SysParamTest, WorkedBlockFillsTheRecordAndEveryPanelText) {
  t.RunState = 1;
  t.Form1.Baud.Select(5);  // picked before the read
  Receive(kExampleBlock);
  ParseSysInfo(t);

  EXPECT_EQ(t.RunState, 0);
  const SysParamRecord& sp = t.SysParam;
  EXPECT_EQ(sp.Address, 1);
  EXPECT_EQ(sp.BaudIndex, 3);
  EXPECT_EQ(sp.SerialNo, 300);
  EXPECT_EQ(sp.Year, 2006);
  EXPECT_EQ(sp.Month, 9);
  EXPECT_EQ(sp.Day, 15);
  EXPECT_EQ(sp.Hour, 8);
  EXPECT_EQ(sp.Minute, 5);
  EXPECT_EQ(sp.Second, 3);

  const MainWindow& w = t.Form1;
  EXPECT_EQ(w.Text6.Text, "取系统信息成功");
  EXPECT_EQ(w.Text4.Text, "300");
  EXPECT_EQ(w.Command4.Caption, "运行状态");
  EXPECT_EQ(w.Baud.Text, "9600");
  EXPECT_EQ(w.Baud.ListIndex, -1);  // shown, not selected: a write keeps the index read
  EXPECT_EQ(w.MadeDate.Text, " 2006-9-15");
  EXPECT_EQ(w.MadeTime.Text, " 8:5:3");
  EXPECT_EQ(w.Address.Text, "1");
  EXPECT_EQ(w.Label75.Caption, " 89200609150300");
}

TEST_F(SysParamTest, OnlyBitZeroOfTheStateByteIsTheDebugBit) {
  const struct {
    uint8_t state;
    int16_t runState;
    const char* caption;
  } cases[] = {{0x00, 0, "运行状态"}, {0x01, 1, "调试状态"}, {0x02, 0, "运行状态"},
               {0x03, 1, "调试状态"}, {0xFE, 0, "运行状态"}, {0xFF, 1, "调试状态"}};
  for (const auto& c : cases) {
    std::vector<uint8_t> block = kExampleBlock;
    block[0] = c.state;
    Receive(block);
    ParseSysInfo(t);
    EXPECT_EQ(t.RunState, c.runState) << int(c.state);
    EXPECT_EQ(t.Form1.Command4.Caption, c.caption) << int(c.state);
  }
}

TEST_F(SysParamTest, RateIndexIsMaskedToThreeBitsAndSixAndSevenShowNothing) {
  const struct {
    uint8_t index;
    const char* shown;
  } cases[] = {{0, "1200"}, {1, "2400"}, {2, "4800"}, {3, "9600"}, {4, "19200"}, {5, "38400"},
               {6, ""},     {7, ""},     {8, "1200"}, {9, "2400"}, {14, ""},     {255, ""}};
  for (const auto& c : cases) {
    t.SysParam.BaudIndex = c.index;
    ShowSysInfo(t);
    EXPECT_EQ(t.Form1.Baud.Text, c.shown) << int(c.index);
  }
}

TEST_F(SysParamTest, ProductSerialAndDateTextsKeepEveryDigit) {
  const struct {
    int64_t serial;
    int32_t year;
    uint8_t month, day, hour, minute, second;
    const char* label75;
    const char* madeDate;
    const char* madeTime;
  } cases[] = {
      {7, 2006, 9, 15, 8, 5, 3, " 89200609150007", " 2006-9-15", " 8:5:3"},
      {300, 2006, 12, 3, 23, 59, 59, " 89200612030300", " 2006-12-3", " 23:59:59"},
      {1234567, 2010, 1, 1, 0, 0, 0, " 89201001011234567", " 2010-1-1", " 0:0:0"},
      {0, 0, 0, 0, 0, 0, 0, " 89000000000", " 0-0-0", " 0:0:0"},
  };
  for (const auto& c : cases) {
    SysParamRecord& sp = t.SysParam;
    sp.SerialNo = c.serial;
    sp.Year = c.year;
    sp.Month = c.month;
    sp.Day = c.day;
    sp.Hour = c.hour;
    sp.Minute = c.minute;
    sp.Second = c.second;
    ShowSysInfo(t);
    EXPECT_EQ(t.Form1.Label75.Caption, c.label75) << c.serial;
    EXPECT_EQ(t.Form1.MadeDate.Text, c.madeDate) << c.serial;
    EXPECT_EQ(t.Form1.MadeTime.Text, c.madeTime) << c.serial;
  }
}

TEST_F(SysParamTest, SerialAndYearWithTheTopBitSetShowAsUnsignedNumbers) {
  const struct {
    std::vector<uint8_t> serialAndYear;  // block bytes 3 to 8
    int64_t serial;
    int32_t year;
    const char* text4;
    const char* madeDate;
    const char* label75;
  } cases[] = {
      {{0x80, 0x00, 0x00, 0x00, 0x07, 0xD6}, 2147483648, 2006, "2147483648", " 2006-9-15",
       " 89200609152147483648"},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 4294967295, 65535, "4294967295", " 65535-9-15",
       " 896553509154294967295"},
      {{0x00, 0x00, 0x01, 0x2C, 0x80, 0x00}, 300, 32768, "300", " 32768-9-15", " 893276809150300"},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> block = kExampleBlock;
    std::copy(c.serialAndYear.begin(), c.serialAndYear.end(), block.begin() + 3);
    Receive(block);
    ParseSysInfo(t);
    EXPECT_EQ(t.SysParam.SerialNo, c.serial);
    EXPECT_EQ(t.SysParam.Year, c.year);
    EXPECT_EQ(t.Form1.Text4.Text, c.text4);
    EXPECT_EQ(t.Form1.MadeDate.Text, c.madeDate);
    EXPECT_EQ(t.Form1.Label75.Caption, c.label75);
  }
}

TEST_F(SysParamTest, AReplyTooShortForTheBlockChangesNothingButTheStatusLine) {
  Receive(kExampleBlock);
  t.FrameBuffer.Length = 16;  // one byte short of the block's last byte
  t.Form1.Text4.Text = "keep";
  t.RunState = 1;
  ParseSysInfo(t);
  EXPECT_EQ(t.Form1.Text6.Text, kShortSysReplyText);
  EXPECT_EQ(t.Form1.Text4.Text, "keep");
  EXPECT_EQ(t.RunState, 1);
  EXPECT_EQ(t.SysParam.SerialNo, 0);
}

TEST_F(SysParamTest, WorkedWriteSendsTheTwentyFiveByteFrameWithBothCrcs) {
  FillPanel("1", "300", 3);
  WriteNow();
  ASSERT_EQ(port.written.size(), 1u);
  EXPECT_EQ(port.last(), Bytes({0x01, 0x10, 0x01, 0xF0, 0x00, 0x07, 0x10, 0x00, 0x01,
                                0x03, 0x00, 0x00, 0x01, 0x2C, 0x07, 0xD6, 0x09, 0x0F,
                                0x08, 0x05, 0x03, 0xDA, 0xE9, 0xD0, 0x1E}));
  EXPECT_EQ(t.Form1.Text3.Text, "011001F00007100001030000012C07D6090F080503DAE9D01E");
  EXPECT_EQ(t.StartAddr, 496);
  EXPECT_EQ(t.CommandState.SendLen, 25);
  EXPECT_EQ(port.threshold, 8);  // the module answers the write with an 8-byte echo
}

TEST_F(SysParamTest, SerialNumbersRoundTripThroughTheBlock) {
  const struct {
    const char* typed;
    int64_t serial;
    std::vector<uint8_t> frame;
  } cases[] = {
      {"7", 7, {0x01, 0x10, 0x01, 0xF0, 0x00, 0x07, 0x10, 0x00, 0x01, 0x03, 0x00, 0x00, 0x00,
                0x07, 0x07, 0xD6, 0x09, 0x0F, 0x08, 0x05, 0x03, 0x94, 0xD2, 0xD0, 0x1E}},
      {"65535", 65535, {0x01, 0x10, 0x01, 0xF0, 0x00, 0x07, 0x10, 0x00, 0x01, 0x03, 0x00, 0x00,
                        0xFF, 0xFF, 0x07, 0xD6, 0x09, 0x0F, 0x08, 0x05, 0x03, 0xDF, 0xC4, 0xD0,
                        0x1E}},
      {"16777215", 16777215, {0x01, 0x10, 0x01, 0xF0, 0x00, 0x07, 0x10, 0x00, 0x01, 0x03, 0x00,
                              0xFF, 0xFF, 0xFF, 0x07, 0xD6, 0x09, 0x0F, 0x08, 0x05, 0x03, 0xEA,
                              0x37, 0xD0, 0x1E}},
      {"16777216", 16777216, {0x01, 0x10, 0x01, 0xF0, 0x00, 0x07, 0x10, 0x00, 0x01, 0x03, 0x01,
                              0x00, 0x00, 0x00, 0x07, 0xD6, 0x09, 0x0F, 0x08, 0x05, 0x03, 0xD1,
                              0xC8, 0xD0, 0x1E}},
  };
  for (const auto& c : cases) {
    FillPanel("1", c.typed, 3);
    WriteNow();
    EXPECT_EQ(port.last(), c.frame) << c.typed;

    // The module gives the block back on the re-read.
    t.SysParam = SysParamRecord{};
    Receive(std::vector<uint8_t>(c.frame.begin() + 7, c.frame.begin() + 21));
    ParseSysInfo(t);
    EXPECT_EQ(t.SysParam.SerialNo, c.serial) << c.typed;
    EXPECT_EQ(t.Form1.Text4.Text, c.typed);
  }
}

TEST_F(SysParamTest, TheClickConfirmsThenQueuesRereadIdleCodesAndWriteOnTop) {
  FillPanel("1", "300", 3);
  Command1_Click(t);
  ASSERT_EQ(services.boxes.size(), 1u);
  EXPECT_EQ(services.boxes[0], "确认窗口|准备修改系统参数中吗？");
  const CommandStateRecord& cs = t.CommandState;
  ASSERT_EQ(cs.QueueTop, 4);
  EXPECT_EQ(cs.Queue[1], 12320);
  EXPECT_EQ(cs.Queue[2], 1);
  EXPECT_EQ(cs.Queue[3], 2);
  EXPECT_EQ(cs.Queue[4], 16);
  EXPECT_TRUE(port.written.empty());  // nothing goes out before the next tick
}

TEST_F(SysParamTest, CancelInTheBoxChangesAndQueuesNothing) {
  FillPanel("7", "123", 4);
  services.answerOk = false;
  t.Form1.Text6.Text = "before";
  Command1_Click(t);
  EXPECT_EQ(services.boxes.size(), 1u);
  EXPECT_EQ(t.CommandState.QueueTop, 0);
  EXPECT_EQ(t.CommandState.Queue[1], 0);
  EXPECT_EQ(t.SysParam.Address, 0);
  EXPECT_EQ(t.SysParam.SerialNo, 0);
  EXPECT_EQ(t.SysParam.BaudIndex, 0);
  EXPECT_EQ(t.SysParam.Year, 0);
  EXPECT_EQ(t.Form1.Text6.Text, "before");
}

TEST_F(SysParamTest, AWriteTakesFourTicksAndThenThePollCycleResumes) {
  t.Form1.Address.Text = "1";
  Start_Click(t);  // slot 1 at address 1, the poll cycle with GetSys on top
  FillPanel("1", "300", 3);
  Command1_Click(t);
  ASSERT_EQ(t.CommandState.QueueTop, 10);

  Timer1_Timer(t);  // the write
  ASSERT_EQ(port.written.size(), 1u);
  EXPECT_EQ(port.last(), Bytes({0x01, 0x10, 0x01, 0xF0, 0x00, 0x07, 0x10, 0x00, 0x01,
                                0x03, 0x00, 0x00, 0x01, 0x2C, 0x07, 0xD6, 0x09, 0x0F,
                                0x08, 0x05, 0x03, 0xDA, 0xE9, 0xD0, 0x1E}));

  for (int idle = 0; idle < 2; ++idle) {  // codes 2 and 1 have no request
    t.Form1.Text6.Text = "";
    Timer1_Timer(t);
    EXPECT_EQ(port.written.size(), 1u);
    EXPECT_EQ(t.Form1.Text6.Text, "无此功能号");
  }

  Timer1_Timer(t);  // the re-read
  ASSERT_EQ(port.written.size(), 2u);
  EXPECT_EQ(port.last(), Bytes({0x01, 0x03, 0x00, 0x20, 0x00, 0x07, 0x05, 0xC2}));
  EXPECT_EQ(t.CommandState.QueueTop, 6);

  // Its reply refreshes the panel with whatever the module reports.
  Receive({0x00, 0x01, 0x03, 0x00, 0x00, 0x01, 0x2D, 0x07, 0xD6, 0x09, 0x0F, 0x08, 0x05, 0x04});
  ParseSysInfo(t);
  EXPECT_EQ(t.Form1.Text4.Text, "301");
  EXPECT_EQ(t.Form1.MadeTime.Text, " 8:5:4");

  Timer1_Timer(t);  // the entries below carry on: Start's own GetSys
  ASSERT_EQ(port.written.size(), 3u);
  EXPECT_EQ(port.last(), Bytes({0x01, 0x03, 0x00, 0x20, 0x00, 0x07, 0x05, 0xC2}));
}

// Each field is checked before the confirmation is offered: what is wrong is said on
// the status line and kept in view (in a box too), and nothing is asked, changed or
// queued. Address 0 is refused although the block could carry it: no module takes it.
TEST_F(SysParamTest, FieldsTheBlockCannotCarryStopTheWriteBeforeItIsOffered) {
  const struct {
    const char* address;
    const char* serial;
    const char* rate;  // typed into the rate box; null: the entry 19200 picked
    const char* status;
  } cases[] = {
      {"", "300", nullptr, kBadParamAddressText},
      {"abc", "300", nullptr, kBadParamAddressText},
      {"0", "300", nullptr, kBadParamAddressText},
      {"256", "300", nullptr, kBadParamAddressText},
      {"-1", "300", nullptr, kBadParamAddressText},
      {"1.5", "300", nullptr, kBadParamAddressText},
      {"12x", "300", nullptr, kBadParamAddressText},
      {"1", "", nullptr, kBadSerialText},
      {"1", "serial", nullptr, kBadSerialText},
      {"1", "-5", nullptr, kBadSerialText},
      {"1", "4294967296", nullptr, kBadSerialText},
      {"1", "3e4", nullptr, kBadSerialText},
      {"1", "99999999999999", nullptr, kBadSerialText},
      {"1", "300", "", kBadParamRateText},  // nothing read, nothing picked: no rate at all
      {"1", "300", "9601", kBadParamRateText},
      {"1", "300", "fast", kBadParamRateText},
      {"x", "y", "z", kBadParamAddressText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.address << " / " << c.serial << " / " << (c.rate ? c.rate : "19200"));
    FillPanel(c.address, c.serial, 4);
    if (c.rate != nullptr) {
      t.Form1.Baud.ListIndex = -1;
      t.Form1.Baud.Text = c.rate;
    }
    services.boxes.clear();
    Command1_Click(t);
    EXPECT_TRUE(services.boxes.empty()) << "the confirmation was offered";
    EXPECT_EQ(t.Form1.Text6.Text, c.status);
    EXPECT_EQ(t.Kept.Text, c.status);
    EXPECT_TRUE(t.Kept.Failure);
    EXPECT_EQ(t.Kept.AlertTitle, "修改模块参数");
    EXPECT_EQ(t.CommandState.QueueTop, 0);
    EXPECT_EQ(t.SysParam.BaudIndex, 0);
    EXPECT_EQ(t.SysParam.Year, 0);
  }
}

// A rate typed as the list has it is as good as the entry picked.
TEST_F(SysParamTest, ARateTypedAsTheListHasItIsWritten) {
  FillPanel("1", "300", -1);
  t.Form1.Baud.Text = " 19200 ";
  WriteNow();
  ASSERT_EQ(port.written.size(), 1u);
  EXPECT_EQ(port.last()[9], 4);
}

TEST_F(SysParamTest, EdgeValuesOfTheTypedFieldsAreWritten) {
  const struct {
    const char* address;
    const char* serial;
    uint8_t addressByte;
    std::vector<uint8_t> serialBytes;
  } cases[] = {
      {"1", "0", 0x01, {0x00, 0x00, 0x00, 0x00}},
      {"255", "2147483647", 0xFF, {0x7F, 0xFF, 0xFF, 0xFF}},
      {"1", "2147483648", 0x01, {0x80, 0x00, 0x00, 0x00}},
      {"1", "4294967295", 0x01, {0xFF, 0xFF, 0xFF, 0xFF}},
      {" 12 ", "+300", 0x0C, {0x00, 0x00, 0x01, 0x2C}},
  };
  for (const auto& c : cases) {
    FillPanel(c.address, c.serial, 3);
    WriteNow();
    ASSERT_EQ(port.last().size(), 25u);
    EXPECT_EQ(port.last()[8], c.addressByte) << c.address;
    EXPECT_EQ(std::vector<uint8_t>(port.last().begin() + 10, port.last().begin() + 14),
              c.serialBytes)
        << c.serial;
  }
}

TEST_F(SysParamTest, TheFourPushesGoTogetherOrNotAtAll) {
  FillPanel("1", "300", 3);
  t.CommandState.QueueTop = 27;  // room for three
  Command1_Click(t);
  EXPECT_EQ(t.Form1.Text6.Text, kQueueFullText);
  EXPECT_EQ(t.CommandState.QueueTop, 27);
  EXPECT_EQ(t.CommandState.Queue[28], 0);
  EXPECT_EQ(t.SysParam.SerialNo, 0);

  t.CommandState.QueueTop = 26;  // room for four
  Command1_Click(t);
  EXPECT_EQ(t.CommandState.QueueTop, 30);
  EXPECT_EQ(t.CommandState.Queue[27], 12320);
  EXPECT_EQ(t.CommandState.Queue[30], 16);
  EXPECT_EQ(t.SysParam.SerialNo, 300);
}

TEST_F(SysParamTest, WithoutASelectedRateTheWriteCarriesTheIndexLastRead) {
  FillPanel("1", "300", -1);
  Command1_Click(t);
  EXPECT_EQ(t.Form1.Text6.Text, kBadParamRateText);  // nothing read yet: no rate to write
  EXPECT_EQ(t.CommandState.QueueTop, 0);

  Receive({0x00, 0x01, 0x05, 0x00, 0x00, 0x01, 0x2C, 0x07, 0xD6, 0x09, 0x0F, 0x08, 0x05, 0x03});
  ParseSysInfo(t);
  EXPECT_EQ(t.Form1.Baud.Text, "38400");
  WriteNow();
  EXPECT_EQ(port.last()[9], 5);

  t.Form1.Baud.Select(1);
  WriteNow();
  EXPECT_EQ(port.last()[9], 1);
}

// A rate picked before a read is forgotten by the read; one picked after it is written.
TEST_F(SysParamTest, TheWriteCarriesTheRateReadUnlessOnePickedAfterTheRead) {
  const struct {
    int pickedBefore;  // -1: none
    uint8_t indexRead;
    int pickedAfter;
    uint8_t written;
  } cases[] = {{5, 3, -1, 3}, {-1, 3, -1, 3}, {5, 3, 1, 1}, {-1, 9, -1, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pickedBefore << ", " << int(c.indexRead) << ", " << c.pickedAfter);
    FillPanel("1", "300", c.pickedBefore);
    std::vector<uint8_t> block = kExampleBlock;
    block[2] = c.indexRead;
    Receive(block);
    ParseSysInfo(t);
    if (c.pickedAfter >= 0) t.Form1.Baud.Select(c.pickedAfter);
    WriteNow();
    EXPECT_EQ(port.last()[9], c.written);
  }
}

// A serial read with its top bit set goes back byte for byte when only the address changes.
TEST_F(SysParamTest, ASerialOfAllOnesIsWrittenBackAsRead) {
  std::vector<uint8_t> block = kExampleBlock;
  block[3] = block[4] = block[5] = block[6] = 0xFF;
  Receive(block);
  ParseSysInfo(t);
  EXPECT_EQ(t.Form1.Text4.Text, "4294967295");
  t.Form1.Address.Text = "9";
  WriteNow();
  ASSERT_EQ(port.written.size(), 1u);
  EXPECT_EQ(port.last()[8], 9);
  EXPECT_EQ(std::vector<uint8_t>(port.last().begin() + 10, port.last().begin() + 14),
            Bytes({0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST_F(SysParamTest, DateComesFromTheCalendarTimeFromTheClockAndDateTextsAreIgnored) {
  FillPanel("1", "300", 3);
  t.Form1.MadeDate.Text = " 1999-1-1";
  t.Form1.MadeTime.Text = " 1:2:3";
  WriteNow();  // the calendar's initial date
  EXPECT_EQ(std::vector<uint8_t>(port.last().begin() + 14, port.last().begin() + 21),
            Bytes({0x07, 0xD6, 0x09, 0x0F, 0x08, 0x05, 0x03}));

  t.Form2.Calendar1 = {2027, 12, 31};
  services.now = {2026, 1, 2, 23, 59, 58};
  WriteNow();
  EXPECT_EQ(std::vector<uint8_t>(port.last().begin() + 14, port.last().begin() + 21),
            Bytes({0x07, 0xEB, 0x0C, 0x1F, 0x17, 0x3B, 0x3A}));
  EXPECT_EQ(t.SysParam.Year, 2027);
  EXPECT_EQ(t.SysParam.Hour, 23);
}

// The block is made at the click: what is typed, read or ticked by the clock between
// the confirmation and the tick that sends it changes nothing that is written.
TEST_F(SysParamTest, TheWriteCarriesWhatWasConfirmedAtTheClick) {
  for (const char* typedAfter : {"7", "300", "abc"}) {
    SCOPED_TRACE(typedAfter);
    FillPanel("1", "300", 3);
    t.RunState = 1;
    Command1_Click(t);
    t.Form1.Address.Text = typedAfter;
    t.Form1.Text4.Text = "999";
    t.RunState = 0;
    services.now = {2026, 12, 12, 9, 0, 0};
    Timer1_Timer(t);
    ASSERT_FALSE(port.written.empty());
    EXPECT_EQ(port.last()[0], 1);  // to the module in use
    EXPECT_EQ(port.last()[7], 1);  // the state at the click
    EXPECT_EQ(port.last()[8], 1);  // the address confirmed
    EXPECT_EQ(std::vector<uint8_t>(port.last().begin() + 10, port.last().begin() + 14), Bytes({0, 0, 1, 0x2C}));
    EXPECT_EQ(std::vector<uint8_t>(port.last().begin() + 18, port.last().begin() + 21), Bytes({8, 5, 3}));
    EXPECT_EQ(t.SysParam.Address, 1);
    t.CommandState.QueueTop = 0;
  }
}

// Only bit 0 of the state byte is the debug bit; the module's other bits go back as
// it reported them, with the debug bit as last read.
TEST_F(SysParamTest, TheStateByteIsWrittenBackWithEveryBitTheModuleReported) {
  const struct {
    uint8_t read;
    int16_t runStateAtTheClick;  // a run-state read between the block read and the click
    uint8_t written;
  } cases[] = {{0x00, 0, 0x00}, {0x81, 1, 0x81}, {0x80, 0, 0x80}, {0xFE, 1, 0xFF}, {0x81, 0, 0x80}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.read));
    std::vector<uint8_t> block = kExampleBlock;
    block[0] = c.read;
    Receive(block);
    ParseSysInfo(t);
    FillPanel("1", "300", 3);
    t.RunState = c.runStateAtTheClick;
    Command1_Click(t);
    Timer1_Timer(t);
    EXPECT_EQ(port.last()[7], c.written);
    t.CommandState.QueueTop = 0;
  }
}

// The confirmation keeps its question and title and lists, below them, the values the
// frame then carries: each panel's list is compared with the frame that went out.
TEST_F(SysParamTest, TheConfirmationListsExactlyWhatGoesOnTheWire) {
  const struct {
    const char* address;
    const char* serial;
    int pick;           // rate entry picked; -1: the rate read stays
    uint8_t indexRead;  // the rate index of the block read before
    Calendar date;
    DateTime clock;
  } cases[] = {
      {"1", "300", 3, 3, {2006, 9, 15}, {2026, 12, 12, 8, 5, 3}},
      {"255", "4294967295", 5, 0, {2027, 12, 31}, {2026, 1, 2, 23, 59, 58}},
      {"17", "7", -1, 4, {1999, 1, 2}, {2026, 6, 1, 0, 0, 9}},
      {" 9 ", "+65536", -1, 6, {2006, 9, 15}, {2026, 6, 1, 12, 30, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    std::vector<uint8_t> block = kExampleBlock;
    block[2] = c.indexRead;
    Receive(block);
    ParseSysInfo(t);
    FillPanel(c.address, c.serial, c.pick);
    t.Form2.Calendar1 = c.date;
    services.now = c.clock;
    services.details.clear();
    port.written.clear();
    WriteNow();
    ASSERT_EQ(services.details.size(), 1u);
    ASSERT_EQ(port.written.size(), 1u);
    const std::vector<uint8_t>& f = port.last();
    ASSERT_EQ(f.size(), 25u);
    // The values as the frame carries them, read here by hand.
    const int rate = f[9];
    const std::string rateText = rate < 6 ? kRates[rate] : "序号 " + std::to_string(rate);
    const uint64_t serial = (uint64_t{f[10]} << 24) | (f[11] << 16) | (f[12] << 8) | f[13];
    char date[16], time[16];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", f[14] * 256 + f[15], f[16], f[17]);
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", f[18], f[19], f[20]);
    EXPECT_EQ(services.details[0], "将写入：\n地址：" + std::to_string(f[8]) + "\n波特率：" + rateText +
                                       "\n系列号：" + std::to_string(serial) + "\n制造日期：" + date +
                                       "\n制造时间：" + time +
                                       "（点击时电脑时钟的时间，不是“制造时间”框中的值）");
    EXPECT_EQ(services.boxes.back(), "确认窗口|准备修改系统参数中吗？");
    t.CommandState.QueueTop = 0;
  }
}

TEST_F(SysParamTest, TheWorkedWriteIsListedInTheWindowsWords) {
  FillPanel("1", "300", 3);
  Command1_Click(t);
  ASSERT_EQ(services.details.size(), 1u);
  EXPECT_EQ(services.details[0],
            "将写入：\n地址：1\n波特率：9600\n系列号：300\n制造日期：2006-09-15\n"
            "制造时间：08:05:03（点击时电脑时钟的时间，不是“制造时间”框中的值）");
}

// How a write ended stays in view until the user's next command: confirmed by the
// module's echo, refused with its exception code (a reply shorter than the echo, seen
// at the time-out), unanswered, or answered with a spoilt check. A failure asks for a box.
TEST_F(SysParamTest, TheOutcomeOfAWriteIsKept) {
  const struct {
    const char* what;
    std::vector<uint8_t> line;  // what the module sent back
    bool receiveEvent;          // it reached the threshold
    const char* kept;
    bool failure;
  } cases[] = {
      {"echo", WireRtu({1, 0x10, 0x01, 0xF0, 0x00, 0x07}), true, "修改模块参数成功：模块 1 已于 08:05:03 确认写入",
       false},
      {"exception 3", WireRtu({1, 0x90, 0x03}), false, "修改模块参数失败：模块 1 拒绝写入，异常代码 3（非法数据值）",
       true},
      {"exception 4", WireRtu({1, 0x90, 0x04}), false,
       "修改模块参数失败：模块 1 拒绝写入，异常代码 4（从站设备故障）", true},
      {"silence", {}, false, "修改模块参数失败：模块 1 无应答，参数可能未写入", true},
      {"noise", {0x55, 0x01}, false, "修改模块参数失败：模块 1 无应答，参数可能未写入", true},
      {"spoilt echo", {1, 0x10, 0x01, 0xF0, 0x00, 0x07, 0x00, 0x00}, true,
       "修改模块参数失败：模块 1 的应答校验错误，参数可能未写入", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FillPanel("1", "300", 3);
    WriteNow();
    port.waiting = c.line;
    if (c.receiveEvent) {
      Comm1_OnComm(t);
    } else {
      timMscon_Timer(t);
    }
    EXPECT_EQ(t.Kept.Text, c.kept);
    EXPECT_EQ(t.Kept.Failure, c.failure);
    EXPECT_EQ(t.Kept.AlertTitle, c.failure ? "修改模块参数" : "");
    if (!c.failure) {
      EXPECT_EQ(t.Form1.Text6.Text, "写系统参数成功");  // the status line as it always said it
    }
    // The idle ticks and the re-read that follow leave it as it is.
    for (int i = 0; i < 3; ++i) Timer1_Timer(t);
    timMscon_Timer(t);
    EXPECT_EQ(t.Kept.Text, c.kept);
    t.CommandState.QueueTop = 0;
  }
}

// A write the port would not take is said at once.
TEST_F(SysParamTest, AWriteThePortRefusedIsKept) {
  FillPanel("1", "300", 3);
  port.refuseOpen = true;
  WriteNow();
  EXPECT_EQ(t.Kept.Text, "修改模块参数失败：写入命令未能发出（" + port.error + "）");
  EXPECT_TRUE(t.Kept.Failure);
}

}  // namespace
