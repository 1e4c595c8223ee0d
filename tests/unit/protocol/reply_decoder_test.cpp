#include "shell/reply_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "shell/events.h"
#include "tests/support/module_wire.h"
#include "tests/support/tool_fixture.h"

namespace {

constexpr Rgb kGrey = 0xC0C0C0;    // palette 7
constexpr Rgb kGreen = 0x00FF00;   // palette 10
constexpr Rgb kYellow = 0xFFFF00;  // palette 14
// A fill that is neither grey, green nor yellow, so any lamp or button the decoder paints in a
// case shows as changed.
constexpr Rgb kUnpainted = 0x123456;

// Names of the parts of the I/O image and the window that differ between two
// states of the tool, the status line left out.
std::string Changed(const Tool& a, const Tool& b) {
  // Names are appended space-separated in the fixed order of the note calls below, so an expected
  // string like "DiBit DI DoBit DOoutP VoBit vbo" must follow that order.
  std::string out;
  auto note = [&out](bool differs, const char* name) {
    if (!differs) return;
    if (!out.empty()) out += ' ';
    out += name;
  };
  auto fills = [](const auto& lamps) {
    std::vector<Rgb> v;
    for (const Lamp& l : lamps) v.push_back(l.FillColor);
    return v;
  };
  auto faces = [](const auto& buttons) {
    std::vector<Rgb> v;
    // A button with no face colour maps to 0xFFFFFFFF, so a face being set at all, not only its
    // value, counts as a change.
    for (const Button& x : buttons) v.push_back(x.FaceColor.value_or(0xFFFFFFFF));
    return v;
  };
  auto texts = [](const auto& boxes) {
    std::vector<std::string> v;
    for (const TextBox& x : boxes) v.push_back(x.Text);
    return v;
  };
  note(a.TimerBit != b.TimerBit, "TimerBit");
  note(fills(a.Form1.TIMER) != fills(b.Form1.TIMER), "TIMER");
  note(a.CounterBit != b.CounterBit, "CounterBit");
  note(fills(a.Form1.COUNTER) != fills(b.Form1.COUNTER), "COUNTER");
  note(a.TimerValue != b.TimerValue, "TimerValue");
  note(texts(a.Form1.ChnalT) != texts(b.Form1.ChnalT), "ChnalT");
  note(a.CounterValue != b.CounterValue, "CounterValue");
  note(texts(a.Form1.ChnalC) != texts(b.Form1.ChnalC), "ChnalC");
  note(a.RunState != b.RunState, "RunState");
  note(a.Form1.Command4.Caption != b.Form1.Command4.Caption, "Command4");
  note(a.DiBit != b.DiBit, "DiBit");
  note(fills(a.Form1.DI) != fills(b.Form1.DI), "DI");
  note(a.DoBit != b.DoBit, "DoBit");
  note(faces(a.Form1.DOoutP) != faces(b.Form1.DOoutP), "DOoutP");
  note(a.VoBit != b.VoBit, "VoBit");
  note(faces(a.Form1.vbo) != faces(b.Form1.vbo), "vbo");
  note(a.Form1.Label12.Caption != b.Form1.Label12.Caption, "Label12");
  note(a.Form1.ModNO.List != b.Form1.ModNO.List, "ModNO");
  return out;
}

// Decodes an RTU reply whose check passed: the PDU then two check bytes that the
// decoder must not take for data.
void DecodeRtuReply(Tool& t, int16_t startAddr, std::vector<uint8_t> pdu) {
  t.StartAddr = startAddr;
  // Marks the current module as RTU, so that DecodeReply strips two check bytes rather than an
  // LRC.
  t.ModuleTable.AsciiMode[t.ModuleTable.Current] = 0;
  // Length counts these two bytes, so a branch reading past the PDU finds 0xEE rather than running
  // out. The short-reply cases rely on that to catch check bytes taken for data.
  pdu.push_back(0xEE);
  pdu.push_back(0xEE);
  t.FrameBuffer.Length = static_cast<int16_t>(pdu.size());
  t.FrameBuffer.Data = pdu;
  DecodeReply(t);
}

// Adds the t, port and services that ToolTest provides; Decode always sends RTU replies through
// DecodeRtuReply.
class ReplyDecoderTest : public ToolTest {
 protected:
  void Decode(int16_t startAddr, std::vector<uint8_t> pdu) { DecodeRtuReply(t, startAddr, std::move(pdu)); }

  // A tool that differs from the start state in every lamp, button and box, so that
  // a pass that forgets one shows.
  void Unpaint() {
    // Timers and counters share one loop; DI lamps and the DO and V buttons are set apart, because
    // buttons carry FaceColor, not FillColor.
    for (auto* lamps : {&t.Form1.TIMER, &t.Form1.COUNTER})
      for (Lamp& l : *lamps) l.FillColor = kUnpainted;
    for (Lamp& l : t.Form1.DI) l.FillColor = kUnpainted;
    for (Button& b : t.Form1.DOoutP) b.FaceColor = kUnpainted;
    for (Button& b : t.Form1.vbo) b.FaceColor = kUnpainted;
    for (int k = 0; k < 16; ++k) {
      t.TimerValue[k] = t.CounterValue[k] = 7;
      t.Form1.ChnalT[k].Text = t.Form1.ChnalC[k].Text = "7";
    }
  }
};

// One routing row: the reply's function, the StartAddr in force, the status text expected, and the
// Changed names expected.
struct Route {
  int function;
  int16_t startAddr;
  std::vector<uint8_t> body;  // from Data(2) on
  const char* status;
  const char* changed;
};

// Byte counts matter as much as addresses. At StartAddr 32, a count of 1 is the run state, while
// counts of 7, 2 or 0 blank the status and change nothing.
TEST_F(ReplyDecoderTest, RoutesByFunctionStartAddrAndByteCount) {
  const std::vector<uint8_t> flags{2, 0x55, 0x55};
  const std::vector<uint8_t> values{4, 0x00, 0x05, 0x01, 0x00};
  const std::vector<uint8_t> image{7, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55};
  const std::vector<uint8_t> echo{0x00, 0x20, 0x00, 0x01};
  std::vector<uint8_t> identity = IdentityPdu(1, "OTHERMODULE-01");
  // Drops the station and function bytes, since a Route body starts at Data(2) and the loop puts
  // them back.
  identity.erase(identity.begin(), identity.begin() + 2);
  // Functions 5, 16 and 17 decode the same whatever StartAddr is; function 6 routes on 32, 33 and
  // 34 only. Any function outside 1, 3, 5, 6, 16 and 17, including the 131 refusal, gets the
  // no-function text.
  const Route routes[] = {
      {1, 36, flags, "取定时器标志位成功", "TimerBit TIMER"},
      {1, 52, flags, "取计数器标志位成功", "CounterBit COUNTER"},
      {1, 48, flags, "", ""},
      {1, 0, flags, "", ""},
      {3, 0, values, "取定时器当前值成功", "TimerValue ChnalT"},
      {3, 16, values, "取计数器当前值成功", "CounterValue ChnalC"},
      {3, 32, {1, 0x01}, "取运行状态成功", "RunState Command4"},
      {3, 32, image, "", ""},
      {3, 32, {2, 0x01, 0x01}, "", ""},
      {3, 32, {0}, "", ""},
      {3, 48, image, "取开关量状态成功", "DiBit DI DoBit DOoutP VoBit vbo"},
      {3, 36, image, "无此起始地址号", ""},
      {3, 68, image, "无此起始地址号", ""},
      {3, -1, image, "无此起始地址号", ""},
      {5, 27, {0x00, 0x1B, 0xFF, 0x00}, "开关量设定成功", ""},
      {5, 0, {0x00, 0x1B, 0x00, 0x00}, "开关量设定成功", ""},
      {6, 32, echo, "修改运行状态成功", ""},
      {6, 33, echo, "写模块地址成功", ""},
      {6, 34, echo, "写波特率成功", ""},
      {6, 35, echo, "", ""},
      {6, 0, echo, "", ""},
      {16, 32, {0x00, 0x20, 0x00, 0x07}, "写系统参数成功", ""},
      {16, 0, {0x00, 0x20, 0x00, 0x07}, "写系统参数成功", ""},
      {17, 0, identity, "取设备信息成功", "Label12"},
      {17, 48, identity, "取设备信息成功", "Label12"},
      {131, 0, {2}, "无此功能号", ""},
      {2, 0, flags, "无此功能号", ""},
      {4, 0, values, "无此功能号", ""},
      {0, 0, values, "无此功能号", ""},
      {15, 24, echo, "无此功能号", ""},
  };
  for (const Route& r : routes) {
    // Both tools are built afresh for each route from the same port and services, so Changed sees
    // only what this one reply did.
    const Tool start(port, services);
    Tool row(port, services);
    std::vector<uint8_t> pdu{1, static_cast<uint8_t>(r.function)};
    pdu.insert(pdu.end(), r.body.begin(), r.body.end());
    // A non-empty status set beforehand shows that rows expecting "" had the line cleared, not
    // left alone.
    row.Form1.Text6.Text = "取位变量当前值";
    DecodeRtuReply(row, r.startAddr, pdu);
    SCOPED_TRACE("function " + std::to_string(r.function) + ", StartAddr " + std::to_string(r.startAddr));
    EXPECT_EQ(row.Form1.Text6.Text, r.status);
    EXPECT_EQ(Changed(start, row), r.changed);
  }
}

}  // namespace

namespace {

// Flag bit j is bit j%8 of flag byte j/8, low bit first: 0x01 in the first byte is flag 0, and
// 0x80 in the second is flag 15.
TEST_F(ReplyDecoderTest, TimerFlagsZeroAndFifteenFromTheirBytes) {
  Unpaint();
  Decode(36, {1, 1, 2, 0x01, 0x80});
  for (int j = 0; j < 16; ++j) {
    const bool set = j == 0 || j == 15;
    EXPECT_EQ(t.TimerBit[j], set ? 1 : 0) << j;
    EXPECT_EQ(t.Form1.TIMER[j].FillColor, set ? kYellow : kGrey) << j;
  }
}

TEST_F(ReplyDecoderTest, CounterFlagsPaintTheCounterLamps) {
  Unpaint();
  // The same layout for counters: 0x80 in the first byte is flag 7, and 0x01 in the second is flag
  // 8.
  Decode(52, {1, 1, 2, 0x80, 0x01});
  for (int j = 0; j < 16; ++j) {
    const bool set = j == 7 || j == 8;
    EXPECT_EQ(t.CounterBit[j], set ? 1 : 0) << j;
    EXPECT_EQ(t.Form1.COUNTER[j].FillColor, set ? kYellow : kGrey) << j;
  }
  // A counter-flag reply must leave the timer flags at their start state of all zeros.
  EXPECT_EQ(t.TimerBit, (std::array<int16_t, 16>{}));
}

TEST_F(ReplyDecoderTest, BitImageInputsIgnoreBitSevenOfTheirThirdByte) {
  Unpaint();
  // The seven image bytes split as three DI bytes (23 inputs), two DO bytes (12 outputs) and two V
  // bytes (16 bits). The 0x80 in the last byte is therefore V15.
  Decode(48, {1, 3, 7, 0xFF, 0xFF, 0xFF, 0x00, 0xF0, 0x00, 0x80});
  for (int j = 0; j < 23; ++j) {
    EXPECT_EQ(t.DiBit[j], 1) << j;
    EXPECT_EQ(t.Form1.DI[j].FillColor, kGreen) << j;
  }
  // The high nibble of the second DO byte has no outputs behind it.
  for (int j = 0; j < 12; ++j) {
    EXPECT_EQ(t.DoBit[j], 0) << j;
    EXPECT_EQ(t.Form1.DOoutP[j].FaceColor, kGrey) << j;
  }
  for (int j = 0; j < 16; ++j) {
    EXPECT_EQ(t.VoBit[j], j == 15 ? 1 : 0) << j;
    EXPECT_EQ(t.Form1.vbo[j].FaceColor, j == 15 ? kYellow : kGrey) << j;
  }
}

TEST_F(ReplyDecoderTest, BitImageGroupsTakeTheirOwnBytes) {
  Unpaint();
  // Input 0, 8, 16 and 22; DO 1 and 11; V 2 and 9.
  Decode(48, {1, 3, 7, 0x01, 0x01, 0x41, 0x02, 0x08, 0x04, 0x02});
  // Third DI byte 0x41 sets bits 0 and 6, i.e. DI16 and DI22. Second DO byte 0x08 is bit 3, DO11,
  // and second V byte 0x02 is V9.
  std::array<int16_t, 23> di{};
  di[0] = di[8] = di[16] = di[22] = 1;
  std::array<int16_t, 12> dout{};
  dout[1] = dout[11] = 1;
  std::array<int16_t, 16> v{};
  v[2] = v[9] = 1;
  EXPECT_EQ(t.DiBit, di);
  EXPECT_EQ(t.DoBit, dout);
  EXPECT_EQ(t.VoBit, v);
  EXPECT_EQ(t.Form1.DI[22].FillColor, kGreen);
  EXPECT_EQ(t.Form1.DI[21].FillColor, kGrey);
  EXPECT_EQ(t.Form1.DOoutP[11].FaceColor, kYellow);
  EXPECT_EQ(t.Form1.vbo[9].FaceColor, kYellow);
  // A later image clears what it no longer carries.
  Decode(48, {1, 3, 7, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(t.DiBit, (std::array<int16_t, 23>{}));
  EXPECT_EQ(t.Form1.DI[22].FillColor, kGrey);
  EXPECT_EQ(t.Form1.DOoutP[11].FaceColor, kGrey);
}

struct ValueCase {
  int byteCount;
  int bytesPresent;  // value bytes after the count
  int updated;       // values and boxes rewritten, from 0
};

// The values decoded are min(count/2, 16). A count of 5 rewrites 2 values, and 33 or 255 rewrite
// 16, so bytes beyond 32 are never needed.
TEST_F(ReplyDecoderTest, ValuesFollowTheByteCountUpToSixteen) {
  const ValueCase cases[] = {
      {32, 32, 16}, {5, 5, 2}, {1, 1, 0}, {0, 0, 0}, {2, 2, 1},
      {33, 33, 16},  // odd count: the last byte is not read
      {40, 40, 16},  // more values than the module has timers: the rest is ignored
      {40, 32, 16},  // and need not be there
      {255, 32, 16},
  };
  // StartAddr 0 selects timers and 16 counters. The other set must stay at the 7 that Unpaint
  // left.
  for (int16_t startAddr : {0, 16}) {
    for (const ValueCase& c : cases) {
      SCOPED_TRACE("StartAddr " + std::to_string(startAddr) + ", count " + std::to_string(c.byteCount));
      Unpaint();
      std::vector<uint8_t> pdu{1, 3, static_cast<uint8_t>(c.byteCount)};
      // Every value byte is 0xFF, so each value rewritten reads 65535 and each one left untouched
      // still reads 7.
      pdu.insert(pdu.end(), c.bytesPresent, 0xFF);
      Decode(startAddr, pdu);
      EXPECT_EQ(t.Form1.Text6.Text, startAddr == 0 ? "取定时器当前值成功" : "取计数器当前值成功");
      auto& values = startAddr == 0 ? t.TimerValue : t.CounterValue;
      auto& boxes = startAddr == 0 ? t.Form1.ChnalT : t.Form1.ChnalC;
      auto& others = startAddr == 0 ? t.CounterValue : t.TimerValue;
      for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(values[k], k < c.updated ? 65535 : 7) << k;
        EXPECT_EQ(boxes[k].Text, k < c.updated ? "65535" : "7") << k;
        EXPECT_EQ(others[k], 7) << k;
      }
    }
  }
}

TEST_F(ReplyDecoderTest, ValuesAreHighByteFirst) {
  // Each value is high byte first and unsigned: 0x12,0x34 gives 0x1234, shown as "4660". 0x80,0x00
  // gives 32768, not a negative number.
  Decode(0, {1, 3, 6, 0x12, 0x34, 0x00, 0x01, 0x80, 0x00});
  EXPECT_EQ(t.TimerValue[0], 0x1234);
  EXPECT_EQ(t.TimerValue[1], 1);
  EXPECT_EQ(t.TimerValue[2], 32768);
  EXPECT_EQ(t.Form1.ChnalT[0].Text, "4660");
  EXPECT_EQ(t.Form1.ChnalT[2].Text, "32768");
}

TEST_F(ReplyDecoderTest, RunStateIsBitZeroAndTheCaptionNamesIt) {
  const struct {
    uint8_t state;
    int16_t runState;
    const char* caption;
  } cases[] = {{0x03, 1, "调试状态"}, {0x02, 0, "运行状态"}, {0x01, 1, "调试状态"}, {0xFE, 0, "运行状态"}};
  for (const auto& c : cases) {
    // Only bit 0 of the state byte counts, so 0x03 and 0x01 give 1 and the debug caption, while
    // 0x02 and 0xFE give 0.
    Decode(32, {1, 3, 1, c.state});
    EXPECT_EQ(t.RunState, c.runState) << int(c.state);
    EXPECT_EQ(t.Form1.Command4.Caption, c.caption) << int(c.state);
  }
}

TEST_F(ReplyDecoderTest, IdentityLineShowsIdentityAndVersion) {
  // The caption is the identity, two spaces, then "Version" with major and minor joined by a dot.
  Decode(0, IdentityPdu(1, "VANTROKORVEX88", 1, 0));
  EXPECT_EQ(t.Form1.Label12.Caption, "VANTROKORVEX88  Version1.0");
  EXPECT_EQ(t.Form1.Text6.Text, "取设备信息成功");
}

TEST_F(ReplyDecoderTest, IdentityBytesOutsideTheAlphabetShowAsReplacementCharacters) {
  // U+FFFD in UTF-8: the caption shows this for identity bytes of 0x80 and above.
  const std::string r = "\xEF\xBF\xBD";
  const struct {
    std::string identity;
    int major, minor;
    std::string caption;
  } cases[] = {
      {"VANTROKORVEX8\xC8", 2, 3, "VANTROKORVEX8" + r + "  Version2.3"},
      {"\x80VANTROKORVEX8", 9, 9, r + "VANTROKORVEX8  Version9.9"},
      {"VANTROKORVEX88", 79, 80, "VANTROKORVEX88  Version\x7F." + r},
      {"VANTROKORVEX88", 200, 255, "VANTROKORVEX88  Version" + r + "." + r},
  };
  // A version digit is shown as the character 48+n, so 79 gives 0x7F and is kept. 80 gives 128,
  // and 200 and 255 give codes above that; each is replaced.
  for (const auto& c : cases) {
    Decode(0, IdentityPdu(1, c.identity, c.major, c.minor));
    EXPECT_EQ(t.Form1.Label12.Caption, c.caption);
  }
}

TEST_F(ReplyDecoderTest, IdentityOutsideAScanEntersNoList) {
  // With Scanning at 0, an identity reply only sets the caption and status; the module list and
  // Current are left alone.
  t.ModuleTable.Scanning = 0;
  Decode(0, IdentityPdu(7));
  EXPECT_EQ(t.Form1.Text6.Text, "取设备信息成功");
  EXPECT_TRUE(t.Form1.ModNO.List.empty());
  EXPECT_EQ(t.ModuleTable.Current, 0);
}

// A 14-byte parameter block goes to the parameter reader: its status text and the
// block's fields, not a run state and not a rejection.
TEST_F(ReplyDecoderTest, ParameterBlockGoesToTheParameterReader) {
  // Block layout after the count 14: state, address, baud index, four serial bytes high first
  // (0x00012C0A), a two-byte year (0x07D6 = 2006), then month, day, hour, minute and second, one
  // byte each.
  Decode(32, {1, 3, 14, 0x03, 0x07, 0x04, 0x00, 0x01, 0x2C, 0x0A, 0x07, 0xD6, 0x09, 0x0F, 0x08, 0x05, 0x03});
  EXPECT_EQ(t.Form1.Text6.Text, "取系统信息成功");
  // RunState comes from bit 0 of the state byte 0x03, the same rule as a one-byte run-state reply.
  EXPECT_EQ(t.RunState, 1);
  EXPECT_EQ(t.SysParam.Address, 7);
  EXPECT_EQ(t.SysParam.BaudIndex, 4);
  EXPECT_EQ(t.SysParam.SerialNo, 0x00012C0A);
  EXPECT_EQ(t.SysParam.Year, 2006);
  EXPECT_EQ(t.SysParam.Month, 9);
  EXPECT_EQ(t.SysParam.Day, 15);
  EXPECT_EQ(t.SysParam.Hour, 8);
  EXPECT_EQ(t.SysParam.Minute, 5);
  EXPECT_EQ(t.SysParam.Second, 3);
  EXPECT_EQ(t.Form1.Command4.Caption, "调试状态");
}

struct ShortCase {
  int16_t startAddr;
  std::vector<uint8_t> pdu;  // the whole reply, address first
  int needs;                 // bytes the branch reads
};

// Every reply cut short of the positions its branch reads changes nothing but the
// status line; cut at exactly those positions it is decoded.
TEST_F(ReplyDecoderTest, ShortRepliesChangeOnlyTheStatusLine) {
  std::vector<uint8_t> values{1, 3, 32};
  values.insert(values.end(), 32, 0xFF);
  std::vector<uint8_t> block{1, 3, 14};
  block.insert(block.end(), 14, 0x01);
  // needs is the header plus the bytes the branch reads. Values: 3 + 32 = 35. Count 5: 3 + 2
  // values x 2 = 7. Block: 3 + 14 = 17. An unknown address or function needs only the first 2
  // bytes.
  const ShortCase cases[] = {
      {36, {1, 1, 2, 0xFF, 0xFF}, 5},
      {52, {1, 1, 2, 0xFF, 0xFF}, 5},
      {0, values, 35},
      {16, {1, 3, 5, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 7},
      {32, {1, 3, 1, 0x01}, 4},
      {32, block, 17},
      {32, {1, 3, 7}, 3},
      {48, {1, 3, 7, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 10},
      {68, {1, 3}, 2},
      {0, {1, 5}, 2},
      {33, {1, 6}, 2},
      {0, {1, 16}, 2},
      {0, IdentityPdu(1), 19},
      {0, {1, 131}, 2},
  };
  for (const ShortCase& c : cases) {
    for (int cut = 0; cut <= static_cast<int>(c.pdu.size()); ++cut) {
      SCOPED_TRACE("function " + std::to_string(c.pdu[1]) + ", StartAddr " + std::to_string(c.startAddr) +
                   ", " + std::to_string(cut) + " bytes");
      const Tool start(port, services);
      Tool row(port, services);
      // Scanning is -1 here, unlike the zero of the no-scan test. A cut identity must still leave
      // ModNO untouched.
      row.ModuleTable.Scanning = -1;
      // Cut replies still gain the two 0xEE check bytes, so a branch reading past its data finds
      // them instead of running out.
      DecodeRtuReply(row, c.startAddr, {c.pdu.begin(), c.pdu.begin() + cut});
      if (cut < c.needs) {
        EXPECT_EQ(row.Form1.Text6.Text, kReplyTooShortText);
        EXPECT_EQ(Changed(start, row), "");
        // A parameter block read from a cut reply would leave a non-zero serial, which Changed
        // does not cover.
        EXPECT_EQ(row.SysParam.SerialNo, 0);
      } else {
        EXPECT_NE(row.Form1.Text6.Text, kReplyTooShortText);
      }
    }
  }
}

}  // namespace

namespace {

// Replies from the line, through the receive step, in both framings.
class ReceivedReplyTest : public ToolTest {
 protected:
  void Receive(bool ascii, const std::vector<uint8_t>& pdu, int16_t startAddr) {
    // -1 marks ASCII framing and 0 RTU, for the module at Current.
    t.ModuleTable.AsciiMode[t.ModuleTable.Current] = ascii ? -1 : 0;
    t.StartAddr = startAddr;
    // The fake port hands these framed bytes to Comm1_OnComm, which strips framing and checks
    // before decoding.
    port.waiting = ascii ? WireAscii(pdu) : WireRtu(pdu);
    Comm1_OnComm(t);
  }
};

TEST(ModuleWire, FramesMatchTheWorkedIdentityRequest) {
  EXPECT_EQ(WireRtu({0x01, 0x11}), (std::vector<uint8_t>{0x01, 0x11, 0xC0, 0x2C}));
  // The ASCII check is the two's complement of the byte sum: 0x01 + 0x11 = 0x12, and 0x100 - 0x12
  // = 0xEE.
  const std::string ascii = ":0111EE\r\n";
  EXPECT_EQ(WireAscii({0x01, 0x11}), std::vector<uint8_t>(ascii.begin(), ascii.end()));
}

TEST_F(ReceivedReplyTest, BitImageDecodesAlikeInBothFramings) {
  for (bool ascii : {false, true}) {
    SCOPED_TRACE(ascii ? "ASCII" : "RTU");
    // Clearing DiBit keeps bits left by the RTU pass from satisfying the ASCII pass.
    t.DiBit = {};
    Receive(ascii, {1, 3, 7, 0x01, 0x00, 0x40, 0x01, 0x08, 0x00, 0x80}, 48);
    EXPECT_EQ(t.Form1.Text6.Text, "取开关量状态成功");
    EXPECT_EQ(t.DiBit[0], 1);
    EXPECT_EQ(t.DiBit[22], 1);
    EXPECT_EQ(t.DoBit[0], 1);
    EXPECT_EQ(t.DoBit[11], 1);
    EXPECT_EQ(t.VoBit[15], 1);
    EXPECT_EQ(t.VoBit[0], 0);
  }
}

// A frame whose check holds but whose body ends early: the check bytes (or the LRC)
// are not data, whatever positions they happen to stand at.
TEST_F(ReceivedReplyTest, CheckBytesAreNeverTakenForData) {
  for (bool ascii : {false, true}) {
    SCOPED_TRACE(ascii ? "ASCII" : "RTU");
    // Each PDU is framed with a valid check, but ends before the data its branch reads. The
    // identity case announces 16 bytes and carries 3 characters.
    const std::vector<std::pair<int16_t, std::vector<uint8_t>>> replies = {
        {48, {1, 3, 7, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},  // two bytes short of the image
        {48, {1, 3, 1, 0xFF}},                           // a run-state answer at the image's address
        {36, {1, 1, 2, 0xFF}},
        {0, {1, 3, 4, 0xFF, 0xFF, 0xFF}},
        {32, {1, 3, 1}},
        {0, {1, 17, 16, 'V', 'A', 'N'}},
    };
    for (const auto& [startAddr, pdu] : replies) {
      const Tool start(port, services);
      Tool row(port, services);
      // Sets framing on module 0 of the new row tool; the Receive helper would set it on t.
      row.ModuleTable.AsciiMode[0] = ascii ? -1 : 0;
      row.StartAddr = startAddr;
      port.waiting = ascii ? WireAscii(pdu) : WireRtu(pdu);
      Comm1_OnComm(row);
      EXPECT_EQ(row.Form1.Text6.Text, kReplyTooShortText) << pdu.size();
      EXPECT_EQ(Changed(start, row), "") << pdu.size();
    }
  }
}

// Bytes that reached the port after it counted them are read and ignored.
TEST_F(ReceivedReplyTest, BytesAfterTheCountAreNotRead) {
  // The port reports four bytes fewer than are waiting. The run-state frame of 4 bytes plus a
  // 2-byte check makes 6, with the four appended bytes past the count.
  port.countSkew = 4;
  port.waiting = WireRtu({1, 3, 1, 0x01});
  port.waiting.insert(port.waiting.end(), {0x01, 0x01, 0x01, 0x01});
  t.StartAddr = 48;
  Comm1_OnComm(t);
  // The counted six bytes are a good run-state frame: too short for the image.
  EXPECT_EQ(t.Form1.Text6.Text, kReplyTooShortText);
  EXPECT_EQ(t.DiBit, (std::array<int16_t, 23>{}));
}

}  // namespace
