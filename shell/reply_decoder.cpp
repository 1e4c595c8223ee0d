/*
 * Turns a checked reply in Tool's frame buffer into updates of the window. ReplyBytes drops the
 * closing check from the usable length, DecodeReplyPdu classifies the PDU using StartAddr, and
 * DecodeReply switches on the kind. Depending on the kind, it stores flags, values or the I/O
 * image in Tool and repaints the matching lamps, buttons or boxes. Most kinds also write the
 * status line. A parameter block is handed whole to ParseSysInfo, which reads the frame buffer
 * itself.
 */
#include "shell/reply_decoder.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "link/module_scan.h"
#include "link/serial_link.h"
#include "protocol/reply.h"
#include "shell/number_text.h"
#include "shell/sys_param.h"
#include "shell/translation.h"

const char* const kReplyTooShortText = TR_NOOP("Decoder", "应答数据太短，未能处理");

namespace {

// The reply's own bytes, station address first: the received count without the
// check that closes the frame (two CRC bytes in RTU, the LRC byte in ASCII).
// Bytes read after the count and characters left over from un-framing are not
// part of it.
int ReplyBytes(const Tool& t) {
  // The check length follows the current slot's framing. Example: an RTU reply of 9 usable bytes
  // yields 7 reply bytes, and a count below the check length yields 0 rather than a negative
  // length.
  const int received = UsableLength(t.FrameBuffer);
  const int check = CurrentSlotIsAscii(t) ? 1 : 2;
  return std::max(received - check, 0);
}

template <std::size_t N>
void PaintLamps(std::array<Lamp, N>& lamps, const std::array<int16_t, N>& bits, int onColour) {
  // A zero bit paints the clear colour and any non-zero bit the given on-colour.
  for (std::size_t j = 0; j < N; ++j) lamps[j].FillColor = QBColor(bits[j] == 0 ? kPaletteClear : onColour);
}

template <std::size_t N>
void PaintButtons(std::array<Button, N>& buttons, const std::array<int16_t, N>& bits) {
  for (std::size_t j = 0; j < N; ++j) buttons[j].FaceColor = QBColor(bits[j] == 0 ? kPaletteClear : kPaletteBitOn);
}

void ShowValues(Tool& t, const ReplyResult& r, std::array<int32_t, 16>& values, std::array<TextBox, 16>& boxes,
                const char* status) {
  // The callers pass marked source texts, and the translation happens here.
  t.Form1.Text6.Text = Tr("Decoder", status);
  // Only the first ValueCount entries change; later entries and boxes keep whatever an earlier
  // reply left there.
  for (int k = 0; k < r.ValueCount; ++k) {
    values[k] = r.Values[k];
    boxes[k].Text = PlainDecimal(values[k]);
  }
}

}  // namespace

void DecodeReply(Tool& t) {
  MainWindow& w = t.Form1;
  std::string& status = w.Text6.Text;
  // Cleared first, so a NotRead reply, or a ParamBlock that ParseSysInfo handles, never shows the
  // text of an earlier reply.
  status = "";
  const ReplyResult r = DecodeReplyPdu(t.StartAddr, t.FrameBuffer.Data, ReplyBytes(t));
  switch (r.Kind) {
    case ReplyKind::TooShort: status = Tr("Decoder", kReplyTooShortText); break;
    case ReplyKind::TimerFlags:
      status = Tr("Decoder", "取定时器标志位成功");
      t.TimerBit = r.Flags;
      PaintLamps(w.TIMER, t.TimerBit, kPaletteBitOn);
      break;
    case ReplyKind::CounterFlags:
      status = Tr("Decoder", "取计数器标志位成功");
      t.CounterBit = r.Flags;
      PaintLamps(w.COUNTER, t.CounterBit, kPaletteBitOn);
      break;
    case ReplyKind::TimerValues: ShowValues(t, r, t.TimerValue, w.ChnalT, TR_NOOP("Decoder", "取定时器当前值成功")); break;
    case ReplyKind::CounterValues:
      ShowValues(t, r, t.CounterValue, w.ChnalC, TR_NOOP("Decoder", "取计数器当前值成功"));
      break;
    // ParseSysInfo measures the frame buffer's usable length itself rather than using ReplyBytes,
    // and it sets its own status text.
    case ReplyKind::ParamBlock: ParseSysInfo(t); break;
    case ReplyKind::RunState:
      status = Tr("Decoder", "取运行状态成功");
      t.RunState = r.RunState;
      // The caption names the state the module is in.
      w.Command4.Caption = t.RunState == 0 ? TR_NOOP("Form1", "运行状态") : TR_NOOP("Form1", "调试状态");
      break;
    case ReplyKind::Image:
      status = Tr("Decoder", "取开关量状态成功");
      t.DiBit = r.Di;
      t.DoBit = r.Do;
      t.VoBit = r.V;
      // The inputs light in kPaletteInputOn, while the output and V bits paint button faces in
      // kPaletteBitOn.
      PaintLamps(w.DI, t.DiBit, kPaletteInputOn);
      PaintButtons(w.DOoutP, t.DoBit);
      PaintButtons(w.vbo, t.VoBit);
      break;
    case ReplyKind::Identity:
      status = Tr("Decoder", "取设备信息成功");
      w.Label12.Caption = r.Identity + "  Version" + r.Version;
      AddFoundModule(t, r.Identity, r.Version, r.Station);
      break;
    case ReplyKind::BitWritten: status = Tr("Decoder", "开关量设定成功"); break;
    case ReplyKind::StateWritten: status = Tr("Decoder", "修改运行状态成功"); break;
    case ReplyKind::AddressWritten: status = Tr("Decoder", "写模块地址成功"); break;
    case ReplyKind::RateWritten: status = Tr("Decoder", "写波特率成功"); break;
    case ReplyKind::ParamsWritten: status = Tr("Decoder", "写系统参数成功"); break;
    case ReplyKind::NoSuchStart: status = Tr("Decoder", "无此起始地址号"); break;
    case ReplyKind::Exception:
    // An exception reply gets the same status text as an unknown function.
    case ReplyKind::NoSuchFunction: status = Tr("Decoder", "无此功能号"); break;
    case ReplyKind::NotRead: break;
  }
}
