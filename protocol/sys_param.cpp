#include "protocol/sys_param.h"

#include <optional>

#include "frame/crc16.h"
#include "protocol/address_map.h"
#include "link/command_queue.h"
#include "link/serial_link.h"
#include "protocol/image_observer.h"
#include "protocol/reply_fields.h"
#include "protocol/request_builders.h"
#include "shell/events.h"
#include "shell/number_text.h"

const char* const kBadParamAddressText = "地址无效：请输入 0 到 255 的整数，参数未修改";
const char* const kBadSerialText = "系列号无效：请输入 0 到 4294967295 的整数，参数未修改";
const char* const kShortSysReplyText = "系统信息应答不完整";

namespace {

// Reply: address, function 3, byte count 14, then the block from byte 3 on.
constexpr int kBlockStart = 3;
constexpr int kBlockSize = 14;
// Write request: header of 7 bytes, the block, the block CRC, then the frame CRC.
constexpr int kPutSysLen = 25;
constexpr int kPutSysBlock = 7;

// The station address the block is to carry, as typed in the panel.
std::optional<int64_t> TypedAddress(const Tool& t) {
  return ParseWholeNumber(t.Form1.Address.Text, 0, 255);
}

// The serial number as typed: the block carries it in four bytes, so any serial a
// module reports (up to 4294967295) writes back as it was read; a negative one has
// no form in the block.
std::optional<int64_t> TypedSerial(const Tool& t) {
  return ParseWholeNumber(t.Form1.Text4.Text, 0, 4294967295);
}

}  // namespace

void ParseSysInfo(Tool& t) {
  const FrameBufferRecord& fb = t.FrameBuffer;
  if (UsableLength(fb) < kBlockStart + kBlockSize) {
    t.Form1.Text6.Text = kShortSysReplyText;
    return;
  }
  const auto& d = fb.Data;
  t.Form1.Text6.Text = "取系统信息成功";
  t.RunState = ParseSysBlock(d, kBlockStart, t.SysParam);
  ShowSysInfo(t);
  TellImageWritten(t, ImagePart::RunState);
}

void ShowSysInfo(Tool& t) {
  const SysParamRecord& sp = t.SysParam;
  MainWindow& w = t.Form1;
  w.Text4.Text = PlainDecimal(sp.SerialNo);
  w.Command4.Caption = t.RunState == 0 ? "运行状态" : "调试状态";
  // The module keeps the rate index in three bits; indexes 6 and 7 name no rate.
  // The rate read is shown with no entry selected, so that a write carries the
  // index read (indexes 6 and 7, and any higher bits, as they were) unless the user
  // picks a rate after this read.
  const int rate = sp.BaudIndex & 7;
  w.Baud.ListIndex = -1;
  w.Baud.Text = rate < w.Baud.ListCount() ? w.Baud.List[rate] : "";
  w.MadeDate.Text = BlankDecimal(sp.Year) + "-" + PlainDecimal(sp.Month) + "-" + PlainDecimal(sp.Day);
  w.MadeTime.Text = BlankDecimal(sp.Hour) + ":" + PlainDecimal(sp.Minute) + ":" + PlainDecimal(sp.Second);
  w.Address.Text = PlainDecimal(sp.Address);
  w.Label75.Caption = BlankDecimal(89) + PlainDecimal(sp.Year) + ZeroPadded(sp.Month, 2) +
                      ZeroPadded(sp.Day, 2) + ZeroPadded(sp.SerialNo, 4);
}

void ChangeParameter(Tool& t) {
  SysParamRecord& sp = t.SysParam;
  const MainWindow& w = t.Form1;
  if (w.Baud.ListIndex != -1) sp.BaudIndex = static_cast<uint8_t>(w.Baud.ListIndex & 7);
  if (const auto address = TypedAddress(t)) sp.Address = static_cast<uint8_t>(*address);
  if (const auto serial = TypedSerial(t)) sp.SerialNo = *serial;
  const DateTime now = t.System.Now();
  // The date is the calendar's, picked in the date dialog or its initial one; the
  // MadeDate and MadeTime texts are only shown, never read back.
  const Calendar& picked = t.Form2.Calendar1;
  sp.Year = picked.Year;
  sp.Month = static_cast<uint8_t>(picked.Month);
  sp.Day = static_cast<uint8_t>(picked.Day);
  sp.Hour = static_cast<uint8_t>(now.Hour);
  sp.Minute = static_cast<uint8_t>(now.Minute);
  sp.Second = static_cast<uint8_t>(now.Second);
}

void PutSys(Tool& t) {
  if (!StationFits(t)) return;
  // The address byte is taken from the panel at this tick, not from SysParam; a
  // text edited into something that is no station address since the click sends nothing.
  const auto address = TypedAddress(t);
  if (!address) {
    t.Form1.Text6.Text = kBadParamAddressText;
    return;
  }
  const SysParamRecord& sp = t.SysParam;
  t.StartAddr = kSysRegister;
  BeginRequest(t, kPutSysLen, 8);
  auto& d = t.FrameBuffer.Data;
  d[1] = 16;
  d[2] = kSysRegister / 256;
  d[3] = kSysRegister % 256;
  d[4] = 0;
  d[5] = 7;
  d[6] = kBlockSize + 2;
  // Bit 0 is the debug bit; the module's other bits go back as it reported them.
  d[7] = static_cast<uint8_t>((sp.State & 0xFE) | (t.RunState & 1));
  d[8] = static_cast<uint8_t>(*address);
  d[9] = sp.BaudIndex;
  d[10] = static_cast<uint8_t>((sp.SerialNo / 16777216) & 255);
  d[11] = static_cast<uint8_t>((sp.SerialNo / 65536) & 255);
  d[12] = static_cast<uint8_t>((sp.SerialNo / 256) & 255);
  d[13] = static_cast<uint8_t>(sp.SerialNo & 255);
  d[14] = static_cast<uint8_t>((sp.Year / 256) & 255);
  d[15] = static_cast<uint8_t>(sp.Year & 255);
  d[16] = sp.Month;
  d[17] = sp.Day;
  d[18] = sp.Hour;
  d[19] = sp.Minute;
  d[20] = sp.Second;
  // The module checks the block on its own CRC before it stores it; the frame CRC
  // that the send step appends then covers this one too.
  const uint16_t blockCrc = Crc16(&d[kPutSysBlock], kBlockSize);
  d[21] = static_cast<uint8_t>(blockCrc & 255);
  d[22] = static_cast<uint8_t>(blockCrc >> 8);
  SendCommand(t);
}

void Command1_Click(Tool& t) {
  if (!t.System.ConfirmOkCancel("准备修改系统参数中吗？", "确认窗口")) return;
  MainWindow& w = t.Form1;
  // Fields the block cannot carry stop the write before anything changes.
  if (!TypedAddress(t)) {
    w.Text6.Text = kBadParamAddressText;
    return;
  }
  if (!TypedSerial(t)) {
    w.Text6.Text = kBadSerialText;
    return;
  }
  // The write, its two idle ticks and the re-read go together or not at all.
  if (QueueRoom(t) < 4) {
    w.Text6.Text = kQueueFullText;
    return;
  }
  // A stack: the ticks serve PutSys, the idle codes 2 and 1, then the re-read.
  PushCommand(t, kGetSys);
  ChangeParameter(t);
  PushCommand(t, 1);
  PushCommand(t, 2);
  PushCommand(t, kPutSys);
}
