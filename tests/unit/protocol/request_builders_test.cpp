// Every request as the module receives it from station 1 in RTU framing. The
// frames are written out by hand; their CRCs were worked out apart from the code.
#include "link/request_builders.h"

#include <string>
#include <vector>

#include "tests/support/tool_fixture.h"

namespace {

// A value no builder in the table writes, so a StartAddr still equal to it after a build shows the
// builder left StartAddr alone, as GetDeviceID's row expects.
constexpr int16_t kUnchanged = -999;  // StartAddr the test leaves before a build

// One row per builder call: prepare sets the shared records, build runs, and the remaining fields
// are what the port and Tool must hold afterwards.
struct BuilderCase {
  const char* name;
  void (*prepare)(Tool&);  // the shared records the builder reads
  void (*build)(Tool&);
  // Held as int so the hex literals need no casts; the test copies it into a byte vector before
  // comparing.
  std::vector<int> frame;  // complete, CRC included
  // Expected both in CommandState.ReplyLen and as the port's receive threshold.
  int16_t replyLen;
  int16_t startAddr;
  std::string status;
};

void Nothing(Tool&) {}
// The first member is -1 for on and 0 for off, and the second is the output number. The rows place
// output n at StartAddr 24 plus n, so output 11 gives 35.
void DoOn0(Tool& t) { t.DoRequest = {-1, 0}; }
void DoOff0(Tool& t) { t.DoRequest = {0, 0}; }
void DoOn3(Tool& t) { t.DoRequest = {-1, 3}; }
void DoOn11(Tool& t) { t.DoRequest = {-1, 11}; }
// The VoRequest outputs sit at 68 plus the number, so output 0 gives 68 and output 15 gives 83.
void VoOn15(Tool& t) { t.VoRequest = {-1, 15}; }
void VoOff0(Tool& t) { t.VoRequest = {0, 0}; }
// WantRunState -1 and 0 show up as the last data byte 1 and 0 in the PutModState rows.
void WantDebug(Tool& t) { t.WantRunState = -1; }
void WantRun(Tool& t) { t.WantRunState = 0; }

const BuilderCase kBuilders[] = {
    {"GetDeviceID", Nothing, GetDeviceID, {0x01, 0x11, 0xC0, 0x2C}, 21, kUnchanged, "取设备标识信息"},
    {"GetTVALUE", Nothing, GetTVALUE, {0x01, 0x03, 0x00, 0x00, 0x00, 0x10, 0x44, 0x06}, 37, 0, "取定时器当前值"},
    {"GetCVALUE", Nothing, GetCVALUE, {0x01, 0x03, 0x00, 0x10, 0x00, 0x10, 0x45, 0xC3}, 37, 16, "取计数器当前值"},
    {"GetTSTATE", Nothing, GetTSTATE, {0x01, 0x01, 0x00, 0x24, 0x00, 0x10, 0x7D, 0xCD}, 7, 36, "取定时器位状态"},
    {"GetCSTATE", Nothing, GetCSTATE, {0x01, 0x01, 0x00, 0x34, 0x00, 0x10, 0x7C, 0x08}, 7, 52, "取计数器位状态"},
    {"GetALLDVALUE", Nothing, GetALLDVALUE, {0x01, 0x03, 0x00, 0x30, 0x00, 0x07, 0x04, 0x07}, 12, 48, "取位变量当前值"},
    {"GetModState", Nothing, GetModState, {0x01, 0x03, 0x00, 0x20, 0x00, 0x01, 0x85, 0xC0}, 6, 32, "取模块运行状态"},
    {"GetSys", Nothing, GetSys, {0x01, 0x03, 0x00, 0x20, 0x00, 0x07, 0x05, 0xC2}, 19, 32, "取系统信息"},
    // The module takes one value byte in a one-bit write and echoes it in 8 bytes.
    {"PutDO 0 on", DoOn0, PutDO, {0x01, 0x05, 0x00, 0x18, 0xFF, 0x53, 0x4C}, 8, 24, "设置开关量输出为ON"},
    {"PutDO 0 off", DoOff0, PutDO, {0x01, 0x05, 0x00, 0x18, 0x00, 0x13, 0x0C}, 8, 24, "设置开关量输出为OFF"},
    {"PutDO 3 on", DoOn3, PutDO, {0x01, 0x05, 0x00, 0x1B, 0xFF, 0x53, 0xBC}, 8, 27, "设置开关量输出为ON"},
    {"PutDO 11 on", DoOn11, PutDO, {0x01, 0x05, 0x00, 0x23, 0xFF, 0x40, 0x7C}, 8, 35, "设置开关量输出为ON"},
    {"PutVO 15 on", VoOn15, PutVO, {0x01, 0x05, 0x00, 0x53, 0xFF, 0x65, 0xBC}, 8, 83, "设置中间变量输出为ON"},
    {"PutVO 0 off", VoOff0, PutVO, {0x01, 0x05, 0x00, 0x44, 0x00, 0x2A, 0x0C}, 8, 68, "设置中间变量输出为OFF"},
    // The state write leaves the status line as it was.
    {"PutModState debug", WantDebug, PutModState, {0x01, 0x06, 0x00, 0x20, 0x00, 0x01, 0x49, 0xC0}, 8, 32, "before"},
    {"PutModState run", WantRun, PutModState, {0x01, 0x06, 0x00, 0x20, 0x00, 0x00, 0x88, 0x00}, 8, 32, "before"},
};

class RequestBuilders : public ToolTest {
 protected:
  // Slot 1 is made current with station address 1, which matches the first byte of every expected
  // frame.
  void SetUp() override {
    t.ModuleTable.Current = 1;
    t.ModuleTable.Addr[1] = 1;
  }
};

TEST_F(RequestBuilders, EveryBuilderWritesItsCompleteFrameLengthsStartAndStatus) {
  for (const BuilderCase& c : kBuilders) {
    SCOPED_TRACE(c.name);
    // Clearing before each row lets the size check prove that each builder makes exactly one
    // write.
    port.written.clear();
    t.StartAddr = kUnchanged;
    // Seeding the status line lets the PutModState rows check that it is left as it was.
    t.Form1.Text6.Text = "before";
    t.FrameBuffer.Data.assign(25, 0xEE);  // an earlier, longer frame leaves nothing behind
    c.prepare(t);

    c.build(t);

    const std::vector<uint8_t> frame(c.frame.begin(), c.frame.end());
    ASSERT_EQ(port.written.size(), 1u);
    EXPECT_EQ(port.last(), frame);
    // SendLen counts every byte, CRC included, so the one-bit writes come to 7, GetDeviceID to 4
    // and the rest to 8.
    EXPECT_EQ(t.CommandState.SendLen, static_cast<int16_t>(frame.size()));
    EXPECT_EQ(t.CommandState.ReplyLen, c.replyLen);
    EXPECT_EQ(port.threshold, c.replyLen);
    EXPECT_EQ(t.StartAddr, c.startAddr);
    EXPECT_EQ(t.Form1.Text6.Text, c.status);
  }
}

TEST_F(RequestBuilders, AsciiSlotGetsTheSameRequestInCharacters) {
  t.ModuleTable.AsciiMode[1] = -1;
  GetSys(t);
  const std::string sent = ":010300200007D5\r\n";
  EXPECT_EQ(port.last(), std::vector<uint8_t>(sent.begin(), sent.end()));
  EXPECT_EQ(t.Form1.Text3.Text, sent);
  // In ASCII the threshold is twice the RTU reply length less two, plus five: 2 * (19 - 2) + 5 =
  // 39 for GetSys.
  EXPECT_EQ(port.threshold, 2 * (19 - 2) + 5);
  EXPECT_EQ(t.StartAddr, 32);
}

// The addresses 0 and 255 bound the address byte. Both frames are GetSys's, with only the leading
// byte and the CRC changed.
TEST_F(RequestBuilders, StationAddressesAtTheEdgesOfTheByte) {
  struct Edge {
    int16_t addr;
    std::vector<uint8_t> frame;
  } edges[] = {
      {0, {0x00, 0x03, 0x00, 0x20, 0x00, 0x07, 0x04, 0x13}},
      {255, {0xFF, 0x03, 0x00, 0x20, 0x00, 0x07, 0x10, 0x1C}},
  };
  for (const Edge& e : edges) {
    SCOPED_TRACE(e.addr);
    t.ModuleTable.Addr[1] = e.addr;
    GetSys(t);
    EXPECT_EQ(port.last(), e.frame);
  }
}

// Any address outside 0 to 255 must stop every builder before a write: the port stays closed,
// timMscon stays off, StartAddr is untouched and the status line names the refused address.
TEST_F(RequestBuilders, AddressOutsideTheByteIsRefusedAndNothingSent) {
  for (int16_t addr : {int16_t{256}, int16_t{-1}, int16_t{32767}}) {
    for (const BuilderCase& c : kBuilders) {
      SCOPED_TRACE(std::string(c.name) + " to " + std::to_string(addr));
      t.ModuleTable.Addr[1] = addr;
      t.StartAddr = kUnchanged;
      // Disabled first, so the check below shows that the builder did not start it.
      t.Form1.timMscon.Disable();
      c.prepare(t);

      c.build(t);

      EXPECT_TRUE(port.written.empty());
      EXPECT_FALSE(port.open);
      EXPECT_FALSE(t.Form1.timMscon.Enabled);
      EXPECT_EQ(t.StartAddr, kUnchanged);
      EXPECT_NE(t.Form1.Text6.Text.find(std::to_string(addr)), std::string::npos) << t.Form1.Text6.Text;
    }
  }
}

}  // namespace
