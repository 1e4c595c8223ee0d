#include "shell/sys_param.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "link/command_queue.h"
#include "link/serial_link.h"
#include "protocol/address_map.h"
#include "protocol/function_codes.h"
#include "protocol/param_block.h"
#include "protocol/reply_fields.h"
#include "link/request_builders.h"
#include "shell/events.h"
#include "shell/kept_note.h"
#include "shell/number_text.h"
#include "shell/placed_text.h"
#include "shell/translation.h"
#include "traffic/traffic_meaning.h"

const char* const kBadParamAddressText = TR_NOOP("Params", "地址无效：请输入 1 到 255 的整数，参数未修改");
const char* const kBadSerialText = TR_NOOP("Params", "系列号无效：请输入 0 到 4294967295 的整数，参数未修改");
const char* const kBadParamRateText = TR_NOOP("Params", "波特率无效：请从列表中选择一个波特率，参数未修改");
const char* const kShortSysReplyText = TR_NOOP("Params", "系统信息应答不完整");
const char* const kConfirmParamText = TR_NOOP("Params", "准备修改系统参数中吗？");
const char* const kConfirmParamTitle = TR_NOOP("Params", "确认窗口");
const char* const kParamWriteTitle = TR_NOOP("Params", "修改模块参数");

namespace {

// Reply: address, function 3, byte count 14, then the block from byte 3 on.
constexpr int kBlockStart = kSysBlockStart;
constexpr int kBlockSize = kParamBlockSize;

// The station address the block is to carry, as typed in the panel. Address 0 is
// the broadcast address, which no module answers from: a module refuses it (exception
// 3), so the window refuses it before anything is sent.
std::optional<int64_t> TypedAddress(const Tool& t) {
  return ParseWholeNumber(t.Form1.Address.Text, 1, 255);
}

// The serial number as typed: the block carries it in four bytes, so any serial a
// module reports (up to 4294967295) writes back as it was read; a negative one has
// no form in the block.
std::optional<int64_t> TypedSerial(const Tool& t) {
  return ParseWholeNumber(t.Form1.Text4.Text, 0, 4294967295);
}

// The text the rate box shows for a rate index read from a module.
std::string RateShown(const Tool& t, int index) {
  const int rate = index & 7;  // the module keeps the index in three bits
  return rate < t.Form1.Baud.ListCount() ? t.Form1.Baud.List[rate] : std::string();
}

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The rate index the block is to carry: the entry picked; else the index last read
// while the box still shows it (so indexes 6 and 7, and any higher bits, go back as
// they were read); else the entry whose rate was typed. None when the box names no
// rate: an empty box before anything was read would otherwise write 1200 bit/s.
std::optional<uint8_t> RateToWrite(const Tool& t) {
  const ComboBox& baud = t.Form1.Baud;
  if (baud.ListIndex >= 0 && baud.ListIndex < baud.ListCount()) return static_cast<uint8_t>(baud.ListIndex & 7);
  if (baud.Text == RateShown(t, t.SysParam.BaudIndex)) return t.SysParam.BaudIndex;
  const int typed = baud.IndexOf(Trimmed(baud.Text));
  if (typed >= 0) return static_cast<uint8_t>(typed & 7);
  return std::nullopt;
}

// The first field of the panel the block cannot carry, as the status text says it.
const char* FieldRefused(const Tool& t) {
  if (!TypedAddress(t)) return kBadParamAddressText;
  if (!RateToWrite(t)) return kBadParamRateText;
  if (!TypedSerial(t)) return kBadSerialText;
  return nullptr;
}

std::string Two(int value) { return ZeroPadded(value, 2); }

std::string Station(const Tool& t) { return PlainDecimal(t.ParamWrite.Station); }

}  // namespace

std::string ParamConfirmationList(const Tool& t, const std::array<uint8_t, 14>& block) {
  // Read back from the bytes themselves: what is listed is what goes on the wire.
  SysParamRecord sp;
  ParseSysBlock(std::vector<uint8_t>(block.begin(), block.end()), 0, sp);
  const int rate = sp.BaudIndex & 7;
  const std::string rateText = rate < t.Form1.Baud.ListCount()
                                   ? t.Form1.Baud.List[rate]
                                   : Placed(Tr("Params", "序号 %1"), {PlainDecimal(sp.BaudIndex)});
  return Placed(Tr("Params",
                   "将写入：\n地址：%1\n波特率：%2\n系列号：%3\n制造日期：%4-%5-%6\n"
                   "制造时间：%7:%8:%9（点击时电脑时钟的时间，不是“制造时间”框中的值）"),
                {PlainDecimal(sp.Address), rateText, PlainDecimal(sp.SerialNo), PlainDecimal(sp.Year), Two(sp.Month),
                 Two(sp.Day), Two(sp.Hour), Two(sp.Minute), Two(sp.Second)});
}

void ParseSysInfo(Tool& t) {
  const FrameBufferRecord& fb = t.FrameBuffer;
  if (UsableLength(fb) < kBlockStart + kBlockSize) {
    t.Form1.Text6.Text = Tr("Params", kShortSysReplyText);
    return;
  }
  const auto& d = fb.Data;
  t.Form1.Text6.Text = Tr("Params", "取系统信息成功");
  t.RunState = ParseSysBlock(d, kBlockStart, t.SysParam);
  ShowSysInfo(t);
}

void ShowSysInfo(Tool& t) {
  const SysParamRecord& sp = t.SysParam;
  MainWindow& w = t.Form1;
  w.Text4.Text = PlainDecimal(sp.SerialNo);
  w.Command4.Caption = t.RunState == 0 ? TR_NOOP("Form1", "运行状态") : TR_NOOP("Form1", "调试状态");
  // The module keeps the rate index in three bits; indexes 6 and 7 name no rate.
  // The rate read is shown with no entry selected, so that a write carries the
  // index read (indexes 6 and 7, and any higher bits, as they were) unless the user
  // picks a rate after this read.
  w.Baud.ListIndex = -1;
  w.Baud.Text = RateShown(t, sp.BaudIndex);
  w.MadeDate.Text = BlankDecimal(sp.Year) + "-" + PlainDecimal(sp.Month) + "-" + PlainDecimal(sp.Day);
  w.MadeTime.Text = BlankDecimal(sp.Hour) + ":" + PlainDecimal(sp.Minute) + ":" + PlainDecimal(sp.Second);
  w.Address.Text = PlainDecimal(sp.Address);
  w.Label75.Caption = ProductSerialText(sp);
}

std::string ProductSerialText(const SysParamRecord& sp) {
  return BlankDecimal(89) + PlainDecimal(sp.Year) + ZeroPadded(sp.Month, 2) + ZeroPadded(sp.Day, 2) +
         ZeroPadded(sp.SerialNo, 4);
}

// The parameters a write carries: the panel's address, rate and serial, the date
// picked in the calendar (or its initial one) and the clock's time of day `now`. The
// MadeDate and MadeTime texts are only shown, never read back. Fields the block
// cannot carry keep the values last read.
SysParamRecord ChangeParameter(const Tool& t, const DateTime& now) {
  SysParamRecord sp = t.SysParam;
  if (const auto rate = RateToWrite(t)) sp.BaudIndex = *rate;
  if (const auto address = TypedAddress(t)) sp.Address = static_cast<uint8_t>(*address);
  if (const auto serial = TypedSerial(t)) sp.SerialNo = *serial;
  const Calendar& picked = t.Form2.Calendar1;
  sp.Year = picked.Year;
  sp.Month = static_cast<uint8_t>(picked.Month);
  sp.Day = static_cast<uint8_t>(picked.Day);
  sp.Hour = static_cast<uint8_t>(now.Hour);
  sp.Minute = static_cast<uint8_t>(now.Minute);
  sp.Second = static_cast<uint8_t>(now.Second);
  return sp;
}

void PutSys(Tool& t) {
  const bool confirmed = t.ParamWrite.Queued;
  t.ParamWrite.Queued = false;
  if (!StationFits(t)) return;
  std::array<uint8_t, kBlockSize> block{};
  if (confirmed) {
    // As confirmed at the click, whatever the panel shows now.
    block = t.ParamWrite.Block;
  } else {
    // Without a confirmation (the command line's write): the address byte is taken
    // from the panel now; a text that is no station address sends nothing.
    const auto address = TypedAddress(t);
    if (!address) {
      t.Form1.Text6.Text = Tr("Params", kBadParamAddressText);
      return;
    }
    block = MakeParamBlock(t.SysParam, static_cast<uint8_t>(*address), t.RunState);
  }
  const unsigned arms = t.Form1.timMscon.Arms;
  SendRequest(t, WriteParamsRequest(CurrentStation(t), block));
  ParamWriteRecord& pw = t.ParamWrite;
  pw.Station = t.ModuleTable.Addr[t.ModuleTable.Current];
  if (t.Form1.timMscon.Arms != arms) {
    pw.Pending = true;  // its reply or its time-out tells how it went
  } else {
    pw.Pending = false;
    KeepNote(t, Placed(Tr("Params", "修改模块参数失败：写入命令未能发出（%1）"), {t.Form1.Text6.Text}), true,
             Tr("Params", kParamWriteTitle));
  }
}

void ParamWriteSettled(Tool& t, const std::vector<uint8_t>& pdu, bool checkPassed) {
  ParamWriteRecord& pw = t.ParamWrite;
  if (!pw.Pending) return;
  pw.Pending = false;
  if (pdu.empty()) {
    KeepNote(t, Placed(Tr("Params", "修改模块参数失败：模块 %1 无应答，参数可能未写入"), {Station(t)}), true,
             Tr("Params", kParamWriteTitle));
  } else if (!checkPassed) {
    KeepNote(t, Placed(Tr("Params", "修改模块参数失败：模块 %1 的应答校验错误，参数可能未写入"), {Station(t)}), true,
             Tr("Params", kParamWriteTitle));
  } else if (pdu.size() >= 3 && pdu[1] == (kWriteRegisters | kExceptionFlag)) {
    KeepNote(t,
             Placed(Tr("Params", "修改模块参数失败：模块 %1 拒绝写入，异常代码 %2（%3）"),
                    {Station(t), PlainDecimal(pdu[2]), ExceptionName(pdu[2])}),
             true, Tr("Params", kParamWriteTitle));
  } else if (pdu.size() >= 2 && pdu[1] == kWriteRegisters) {
    const DateTime now = t.System.Now();
    KeepNote(t,
             Placed(Tr("Params", "修改模块参数成功：模块 %1 已于 %2:%3:%4 确认写入"),
                    {Station(t), Two(now.Hour), Two(now.Minute), Two(now.Second)}),
             false);
  } else {
    KeepNote(t, Placed(Tr("Params", "修改模块参数失败：模块 %1 的应答不是写入确认，参数可能未写入"), {Station(t)}),
             true, Tr("Params", kParamWriteTitle));
  }
}

void Command1_Click(Tool& t) {
  MainWindow& w = t.Form1;
  // Fields the block cannot carry stop the write before it is offered.
  if (const char* refused = FieldRefused(t)) {
    w.Text6.Text = Tr("Params", refused);
    KeepNote(t, Tr("Params", refused), true, Tr("Params", kParamWriteTitle));
    return;
  }
  // The write, its two idle ticks and the re-read go together or not at all.
  if (QueueRoom(t) < 4) {
    w.Text6.Text = Tr("Link", kQueueFullText);
    KeepNote(t, Tr("Link", kQueueFullText), true, Tr("Params", kParamWriteTitle));
    return;
  }
  // The clock is read at the click, and the block made now is the one sent: the
  // confirmation lists it, and nothing read or typed while the box is open changes it.
  const SysParamRecord wanted = ChangeParameter(t, t.System.Now());
  const auto block = MakeParamBlock(wanted, wanted.Address, t.RunState);
  if (!t.System.ConfirmOkCancel(Tr("Params", kConfirmParamText), Tr("Params", kConfirmParamTitle),
                                ParamConfirmationList(t, block)))
    return;
  // A stack: the ticks serve PutSys, the idle codes 2 and 1, then the re-read.
  PushCommand(t, kGetSys);
  t.SysParam = wanted;
  t.ParamWrite.Queued = true;
  t.ParamWrite.Block = block;
  PushCommand(t, 1);
  PushCommand(t, 2);
  PushCommand(t, kPutSys);
}
