/*
 * Applies the reply in the tool's frame buffer to the tool and its main window. DecodeReply clears
 * the status line, then routes by the function byte and, for reads, by the tool's StartAddr. Each
 * branch checks the length, writes the status text, stores the values in the tool and repaints the
 * matching controls, and it tells the image observer which part it wrote only after that. A reply
 * too short for its branch changes nothing but the status line.
 */
#include "protocol/reply_decoder.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "link/module_scan.h"
#include "link/serial_link.h"
#include "protocol/address_map.h"
#include "protocol/image_observer.h"
#include "protocol/reply_fields.h"
#include "protocol/sys_param.h"
#include "shell/number_text.h"
#include "shell/translation.h"

const char* const kReplyTooShortText = TR_NOOP("Decoder", "应答数据太短，未能处理");

namespace {

// The reply's own bytes, station address first: the received count without the
// check that closes the frame (two CRC bytes in RTU, the LRC byte in ASCII).
// Bytes read after the count and characters left over from un-framing are not
// part of it.
int ReplyBytes(const Tool& t) {
  // For example, nine bytes received in RTU give 7 reply bytes, and a count smaller than the check
  // gives 0 rather than a negative length.
  const int received = UsableLength(t.FrameBuffer);
  const int check = CurrentSlotIsAscii(t) ? 1 : 2;
  return std::max(received - check, 0);
}

// A branch reads fixed positions; a reply that ends before the last of them is
// left alone, and the status line says so.
bool Holds(Tool& t, int have, int need) {
  if (have >= need) return true;
  // The status line names the shortness, and the calling branch returns without writing anything.
  t.Form1.Text6.Text = Tr("Decoder", kReplyTooShortText);
  return false;
}

template <std::size_t N>
void PaintLamps(std::array<Lamp, N>& lamps, const std::array<int16_t, N>& bits, int onColour) {
  // A zero bit shows the clear colour and any other value shows the given colour, so a flag byte
  // other than 1 still lights the lamp.
  for (std::size_t j = 0; j < N; ++j) lamps[j].FillColor = QBColor(bits[j] == 0 ? kPaletteClear : onColour);
}

template <std::size_t N>
void PaintButtons(std::array<Button, N>& buttons, const std::array<int16_t, N>& bits) {
  for (std::size_t j = 0; j < N; ++j) buttons[j].FaceColor = QBColor(bits[j] == 0 ? kPaletteClear : kPaletteBitOn);
}

void DecodeFlags(Tool& t, int have) {
  const std::vector<uint8_t>& d = t.FrameBuffer.Data;
  MainWindow& w = t.Form1;
  // Any other start writes nothing and leaves the status line empty, because DecodeReply has
  // already cleared it.
  if (t.StartAddr == kTimerFlags) {
    if (!Holds(t, have, kFlagReplyBytes)) return;
    w.Text6.Text = Tr("Decoder", "取定时器标志位成功");
    UnpackFlags(d, t.TimerBit);
    PaintLamps(w.TIMER, t.TimerBit, kPaletteBitOn);
    // The observer is told only after the tool's array and the lamps are updated, so it reads the
    // new flags.
    TellImageWritten(t, ImagePart::TimerFlags);
  } else if (t.StartAddr == kCounterFlags) {
    if (!Holds(t, have, kFlagReplyBytes)) return;
    w.Text6.Text = Tr("Decoder", "取计数器标志位成功");
    UnpackFlags(d, t.CounterBit);
    PaintLamps(w.COUNTER, t.CounterBit, kPaletteBitOn);
    TellImageWritten(t, ImagePart::CounterFlags);
  }
}

// Values of 16 bits, high byte first. The module has 16 timers and 16 counters, so
// a byte count announcing more fills the 16 and the rest is not read.
void DecodeValues(Tool& t, int have, std::array<int32_t, 16>& values, std::array<TextBox, 16>& boxes,
                  const char* status, ImagePart part) {
  const std::vector<uint8_t>& d = t.FrameBuffer.Data;
  if (!Holds(t, have, 3)) return;
  const int m = ValueCount(d);
  // This second check needs the count from byte 2, so it can only come after the first.
  if (!Holds(t, have, 3 + 2 * m)) return;
  t.Form1.Text6.Text = Tr("Decoder", status);
  UnpackValues(d, m, values);
  for (int k = 0; k < m; ++k) boxes[k].Text = PlainDecimal(values[k]);
  // A reply with no values still sets the status line, but it writes no part, so the observer is
  // not told.
  if (m > 0) TellImageWritten(t, part);
}

void DecodeParameterRead(Tool& t, int have) {
  const std::vector<uint8_t>& d = t.FrameBuffer.Data;
  MainWindow& w = t.Form1;
  if (!Holds(t, have, 3)) return;
  // Byte 2 tells the parameter block from the run state alone; any other count changes nothing and
  // leaves the status line empty.
  if (d[2] == 14) {
    if (!Holds(t, have, kSysReplyBytes)) return;
    ParseSysInfo(t);
  } else if (d[2] == 1) {
    if (!Holds(t, have, kRunStateReplyBytes)) return;
    w.Text6.Text = Tr("Decoder", "取运行状态成功");
    t.RunState = RunStateOf(d);
    // The caption names the state the module is in.
    w.Command4.Caption = t.RunState == 0 ? TR_NOOP("Form1", "运行状态") : TR_NOOP("Form1", "调试状态");
    TellImageWritten(t, ImagePart::RunState);
  }
}

void DecodeBitImage(Tool& t, int have) {
  const std::vector<uint8_t>& d = t.FrameBuffer.Data;
  MainWindow& w = t.Form1;
  if (!Holds(t, have, kImageReplyBytes)) return;
  w.Text6.Text = Tr("Decoder", "取开关量状态成功");
  UnpackBitImage(d, t.DiBit, t.DoBit, t.VoBit);
  PaintLamps(w.DI, t.DiBit, kPaletteInputOn);
  PaintButtons(w.DOoutP, t.DoBit);
  PaintButtons(w.vbo, t.VoBit);
  TellImageWritten(t, ImagePart::BitImage);
}

void DecodeRead(Tool& t, int have) {
  switch (t.StartAddr) {
    case kTimerValues:
      DecodeValues(t, have, t.TimerValue, t.Form1.ChnalT, TR_NOOP("Decoder", "取定时器当前值成功"),
                   ImagePart::TimerValues);
      break;
    case kCounterValues:
      DecodeValues(t, have, t.CounterValue, t.Form1.ChnalC, TR_NOOP("Decoder", "取计数器当前值成功"),
                   ImagePart::CounterValues);
      break;
    case kStateRegister: DecodeParameterRead(t, have); break;
    case kImageRegister: DecodeBitImage(t, have); break;
    default: t.Form1.Text6.Text = Tr("Decoder", "无此起始地址号"); break;
  }
}

void DecodeSingleWrite(Tool& t) {
  std::string& status = t.Form1.Text6.Text;
  // Only the status line changes here: the echo's bytes are not read, and a register other than
  // these three leaves the line empty.
  switch (t.StartAddr) {
    case kStateRegister: status = Tr("Decoder", "修改运行状态成功"); break;
    case kAddressRegister: status = Tr("Decoder", "写模块地址成功"); break;
    case kBaudRegister: status = Tr("Decoder", "写波特率成功"); break;
    default: break;
  }
}

void DecodeIdentity(Tool& t, int have) {
  const std::vector<uint8_t>& d = t.FrameBuffer.Data;
  if (!Holds(t, have, kIdentityReplyBytes)) return;
  t.Form1.Text6.Text = Tr("Decoder", "取设备信息成功");
  const std::string identity = IdentityText(d);
  const std::string version = VersionText(d);
  t.Form1.Label12.Caption = identity + "  Version" + version;
  // The identity and the version go to AddFoundModule after the caption has shown them.
  AddFoundModule(t, identity, version);
}

}  // namespace

void TellImageWritten(const Tool& t, ImagePart part) {
  // With no hook set, nothing happens.
  if (t.ImageHook != nullptr) t.ImageHook->ImageWritten(t, part);
}

void DecodeReply(Tool& t) {
  // The line is cleared first, so a branch that writes nothing leaves it empty rather than showing
  // the previous reply's status.
  t.Form1.Text6.Text = "";
  const int have = ReplyBytes(t);
  // Two bytes reach the function code; a shorter reply stops here.
  if (!Holds(t, have, 2)) return;
  switch (t.FrameBuffer.Data[1]) {
    case 1: DecodeFlags(t, have); break;
    case 3: DecodeRead(t, have); break;
    // A write's echo is taken as success from its function byte alone.
    case 5: t.Form1.Text6.Text = Tr("Decoder", "开关量设定成功"); break;
    case 6: DecodeSingleWrite(t); break;
    case 16: t.Form1.Text6.Text = Tr("Decoder", "写系统参数成功"); break;
    case 17: DecodeIdentity(t, have); break;
    default: t.Form1.Text6.Text = Tr("Decoder", "无此功能号"); break;
  }
}
