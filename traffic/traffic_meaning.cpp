/*
 * Turns a recorded entry back into words of the module's protocol each time it is asked, and gives
 * a reply its verdict when it is recorded. MeaningOf sorts by direction: a port entry reads out
 * its reason text, a request is unframed and, if its own check passes, read by function code, and
 * a reply or time-out goes to ReplyMeaning. That path unframes the counted bytes, then either
 * explains the failed check, or compares the PDU length with what the request's layout needs, and
 * only then decodes fields through GoodReplyMeaning and ReadReplyMeaning. ReplyVerdict makes the
 * same length test, so the stored check and the words agree.
 */
#include "traffic/traffic_meaning.h"

#include <algorithm>
#include <array>

#include "frame/ascii_frame.h"
#include "frame/crc16.h"
#include "frame/frame_buffer.h"
#include "frame/rtu_frame.h"
#include "protocol/address_map.h"
#include "protocol/function_codes.h"
#include "protocol/reply_fields.h"
#include "shell/number_text.h"
#include "shell/placed_text.h"
#include "shell/startup.h"
#include "shell/translation.h"

namespace {

// Write request: header of 7 bytes, then the block, then the block CRC.
constexpr int kPutSysBlock = 7;

std::string D(int64_t value) { return PlainDecimal(value); }

// Big-endian 16-bit field whose high byte sits at `high`; bytes 0x01 0x2C read as 300. It does no
// bounds check, so the callers here test the size first.
int Word(const std::vector<uint8_t>& d, int high) { return d[high] * 256 + d[high + 1]; }

// Outputs as their buttons are captioned: DOout0 .. DOout11; V bits as v01 .. v16.
std::string BitName(int bit) {
  // Outputs count from 0 and V bits from 1: kFirstDoBit + 3 gives DO3, and kFirstVBit gives V1. A
  // bit outside both ranges is shown by its plain number.
  if (bit >= kFirstDoBit && bit < kFirstDoBit + 12) return "DO" + D(bit - kFirstDoBit);
  if (bit >= kFirstVBit && bit < kFirstVBit + 16) return "V" + D(bit - kFirstVBit + 1);
  return Placed(Tr("Meaning", "位 %1"), {D(bit)});
}

std::string OnOff(uint8_t value) {
  // Only 0xFF and 0 have names; any other byte is shown as its value rather than forced to ON or
  // OFF.
  if (value == 0xFF) return "ON";
  if (value == 0) return "OFF";
  return Placed(Tr("Meaning", "值 %1"), {D(value)});
}

std::string RateName(int index) {
  // Only the low three bits choose the name, so index 9 is looked up as rate 1. When that rate is
  // not below kLineRateCount, the unmasked index is shown as a number instead.
  const int rate = index & 7;  // the module keeps the index in three bits
  return rate < kLineRateCount ? std::string(kLineRates[rate]) : Placed(Tr("Meaning", "序号 %1"), {D(index)});
}

std::string Two(int value) { return ZeroPadded(value, 2); }

// The block's fields as one clause; the date and time are written as numbers.
std::string BlockText(const SysParamRecord& sp) {
  // The year is padded to four digits and every other field to two, joined as year-month-day
  // hour:minute:second.
  const std::string made = ZeroPadded(sp.Year, 4) + "-" + Two(sp.Month) + "-" + Two(sp.Day) + " " + Two(sp.Hour) +
                           ":" + Two(sp.Minute) + ":" + Two(sp.Second);
  return Placed(Tr("Meaning", "地址 %1，波特率 %2，系列号 %3，制造日期 %4"),
                {D(sp.Address), RateName(sp.BaudIndex), D(sp.SerialNo), made});
}

// The numbers (from `first` on) of the set elements, or "无".
template <std::size_t N>
std::string SetList(const std::array<int16_t, N>& bits, const char* prefix, int first) {
  std::string text;
  // Element j prints as prefix plus (j + first), and any nonzero value counts as set. With prefix
  // DI and first 1, a set element 2 prints DI3.
  for (std::size_t j = 0; j < N; ++j) {
    if (bits[j] == 0) continue;
    if (!text.empty()) text += ' ';
    text += prefix + D(static_cast<int>(j) + first);
  }
  return text.empty() ? Tr("Meaning", "无") : text;
}

std::string RequestMeaning(const std::vector<uint8_t>& d) {
  // `d` is the request's PDU: d[0] is the station, d[1] the function, and the fields start at
  // d[2].
  if (d.size() < 2) return Tr("Meaning", "请求不完整");
  const int function = d[1];
  const auto holds = [&](std::size_t n) { return d.size() >= n; };
  switch (function) {
    case 17: return Tr("Meaning", "读设备标识");
    case 1:
    case 3: {
      // Each `break` in this switch drops to the "incomplete request" text at the end.
      if (!holds(6)) break;
      const int start = Word(d, 2);
      const int count = Word(d, 4);
      // A known start register names the read. For the state register the count separates a
      // run-state read (1 register) from a parameter read (7). Any other start falls back to the
      // raw start and count.
      if (function == 1 && start == kTimerFlags) return Tr("Meaning", "读定时器标志");
      if (function == 1 && start == kCounterFlags) return Tr("Meaning", "读计数器标志");
      if (function == 3 && start == kTimerValues) return Tr("Meaning", "读定时器值");
      if (function == 3 && start == kCounterValues) return Tr("Meaning", "读计数器值");
      if (function == 3 && start == kStateRegister && count == 1) return Tr("Meaning", "读运行状态");
      if (function == 3 && start == kStateRegister && count == 7) return Tr("Meaning", "读系统参数");
      if (function == 3 && start == kImageRegister) return Tr("Meaning", "读 DI/DO/V 映像");
      return Placed(function == 1 ? Tr("Meaning", "读位，起始 %1，数量 %2") : Tr("Meaning", "读寄存器，起始 %1，数量 %2"),
                    {D(start), D(count)});
    }
    case 5:
      // The module's one-bit write carries a single value byte.
      if (!holds(5)) break;
      // d[4] is the single value byte, read as 0xFF for ON and 0 for OFF.
      return Placed(Tr("Meaning", "%1 置 %2"), {BitName(Word(d, 2)), OnOff(d[4])});
    case 6: {
      if (!holds(6)) break;
      const int reg = Word(d, 2);
      const int value = Word(d, 4);
      // Any value other than 1 written to the state register is read as a switch to run state.
      if (reg == kStateRegister) return value == 1 ? Tr("Meaning", "切换为调试状态") : Tr("Meaning", "切换为运行状态");
      if (reg == kAddressRegister) return Placed(Tr("Meaning", "写站号 %1"), {D(value)});
      if (reg == kBaudRegister) return Placed(Tr("Meaning", "写波特率 %1"), {RateName(value)});
      return Placed(Tr("Meaning", "写寄存器 %1 = %2"), {D(reg), D(value)});
    }
    case 16: {
      // Only a write that starts at kSysRegister and holds the 7-byte header is read as a
      // parameter block. Any other multi-register write shows its start, when bytes 2 and 3 are
      // there.
      if (!holds(kPutSysBlock) || Word(d, 2) != kSysRegister) {
        return holds(4) ? Placed(Tr("Meaning", "写多个寄存器，起始 %1"), {D(Word(d, 2))}) : Tr("Meaning", "请求不完整");
      }
      // The header, the whole block and the block's two CRC bytes must all be present.
      if (!holds(kPutSysBlock + kSysBlockSize + 2)) break;
      SysParamRecord sp;
      // The value ParseSysBlock returns picks the debug-state or the run-state wording.
      const int16_t state = ParseSysBlock(d, kPutSysBlock, sp);
      // The block carries its own CRC16, low byte first, apart from the frame's check. A mismatch
      // still shows the fields, but flags them.
      const uint16_t crc = Crc16(&d[kPutSysBlock], kSysBlockSize);
      const bool crcGood = d[kPutSysBlock + kSysBlockSize] == (crc & 0xFF) &&
                           d[kPutSysBlock + kSysBlockSize + 1] == (crc >> 8);
      std::string text;
      if (crcGood) {
        text = state ? Tr("Meaning", "写系统参数：%1，调试状态") : Tr("Meaning", "写系统参数：%1，运行状态");
      } else {
        text = state ? Tr("Meaning", "写系统参数：%1，调试状态（参数块 CRC 错误）")
                     : Tr("Meaning", "写系统参数：%1，运行状态（参数块 CRC 错误）");
      }
      return Placed(text, {BlockText(sp)});
    }
    // A function with no case here is shown as its bare code.
    default: return Placed(Tr("Meaning", "功能码 %1"), {D(function)});
  }
  return Tr("Meaning", "请求不完整");
}

std::string ReadReplyMeaning(const std::vector<uint8_t>& d, const RequestKey& request) {
  // DecodeReplyPdu picks a layout from the start register of the request. The kinds it recognises
  // are spelled out, and anything else falls through to a summary of start and byte count, with
  // d[2] as the count.
  const ReplyResult r = DecodeReplyPdu(request.Start, d);
  switch (r.Kind) {
    case ReplyKind::TimerFlags:
    case ReplyKind::CounterFlags:
      // Numbered as the window's timers and counters, from 1.
      return Placed(r.Kind == ReplyKind::TimerFlags ? Tr("Meaning", "定时器标志置位：%1") : Tr("Meaning", "计数器标志置位：%1"),
                    {SetList(r.Flags, "", 1)});
    case ReplyKind::TimerValues:
    case ReplyKind::CounterValues: {
      std::string list;
      // Values are numbered from 1: the values 5 and 0 print as "1=5 2=0".
      for (int k = 0; k < r.ValueCount; ++k) list += (k ? " " : "") + D(k + 1) + "=" + D(r.Values[k]);
      return Placed(r.Kind == ReplyKind::TimerValues ? Tr("Meaning", "定时器值：%1") : Tr("Meaning", "计数器值：%1"),
                    {r.ValueCount == 0 ? Tr("Meaning", "无") : list});
    }
    case ReplyKind::ParamBlock:
      return Placed(r.RunState ? Tr("Meaning", "系统参数：调试状态，%1") : Tr("Meaning", "系统参数：运行状态，%1"),
                    {BlockText(r.Params)});
    case ReplyKind::RunState: return r.RunState ? Tr("Meaning", "调试状态") : Tr("Meaning", "运行状态");
    case ReplyKind::Image:
      // Inputs numbered as their lamps (1 .. 23), outputs and V bits as their buttons.
      return Placed(Tr("Meaning", "输入 %1；输出 %2；V 区 %3"),
                    {SetList(r.Di, "DI", 1), SetList(r.Do, "DO", 0), SetList(r.V, "V", 1)});
    default: break;
  }
  // This is the fallback for a read with no recognised layout. A read of bits is told apart from a
  // read of registers by the request's function.
  if (request.Function == kReadBits) return Placed(Tr("Meaning", "读位应答，起始 %1，字节数 %2"), {D(request.Start), D(d[2])});
  // A reply to a state-register read that matches neither known layout.
  if (request.Start == kStateRegister)
    return Placed(Tr("Meaning", "字节数 %1，既非运行状态也非系统参数"), {D(d[2])});
  return Placed(Tr("Meaning", "读寄存器应答，起始 %1，字节数 %2"), {D(request.Start), D(d[2])});
}

// A reply whose frame checks out and holds what its layout reads.
std::string GoodReplyMeaning(const std::vector<uint8_t>& d, const RequestKey& request) {
  const int function = d[1];
  // A set high bit marks an exception reply, with its code in d[2]. Function 0x83 with code 2
  // reads as function 3, code 2, illegal data address.
  if (function & 0x80) {
    return Placed(Tr("Meaning", "异常应答，功能码 %1，代码 %2（%3）"),
                  {D(function & 0x7F), D(d[2]), ExceptionName(d[2])});
  }
  // The function is compared only when the request is known; an unknown request lets any function
  // through to be decoded.
  if (request.Known && function != request.Function) {
    return Placed(Tr("Meaning", "应答功能码 %1 与请求的功能码 %2 不符"), {D(function), D(request.Function)});
  }
  switch (function) {
    case 1:
    case 3:
      // Without a known request the start register is unknown, so only the byte count can be read.
      if (!request.Known) {
        return Placed(function == 1 ? Tr("Meaning", "读位应答，字节数 %1") : Tr("Meaning", "读寄存器应答，字节数 %1"),
                      {D(d[2])});
      }
      return ReadReplyMeaning(d, request);
    case 5:
      // The echo of a one-bit write is decoded only when it holds the bit address and the value
      // byte. A shorter one reads as plain success.
      if (d.size() >= 5) return Placed(Tr("Meaning", "%1 已置 %2"), {BitName(Word(d, 2)), OnOff(d[4])});
      return Tr("Meaning", "写位成功");
    case 6:
      if (d.size() >= 6) {
        const int reg = Word(d, 2);
        const int value = Word(d, 4);
        if (reg == kStateRegister) {
          return value == 1 ? Tr("Meaning", "已切换为调试状态") : Tr("Meaning", "已切换为运行状态");
        }
        if (reg == kAddressRegister) return Placed(Tr("Meaning", "站号已写为 %1"), {D(value)});
        if (reg == kBaudRegister) return Placed(Tr("Meaning", "波特率已写为 %1"), {RateName(value)});
      }
      return Tr("Meaning", "写寄存器成功");
    case 16: return Tr("Meaning", "写系统参数成功");
    // Function 17 is the identity probe the scans send.
    case 17: return Placed(Tr("Meaning", "设备标识 %1，版本 %2"), {IdentityText(d), VersionText(d)});
    default: return Placed(Tr("Meaning", "未知功能码 %1"), {D(function)});
  }
}

// What a reply that fails its check says: how much came, against what was waited for.
std::string BrokenReplyMeaning(const TrafficEntry& e, int counted) {
  // Any failure other than Short is a check mismatch, named after the framing. Short gives the
  // number of bytes or characters received, and the expected ReplyLength only when the request is
  // known.
  if (e.Check != TrafficCheck::Short) return e.Ascii ? Tr("Meaning", "LRC 校验错误") : Tr("Meaning", "CRC 校验错误");
  if (!e.Request.Known) {
    return e.Ascii ? Tr("Meaning", "应答不完整：收到 %n 个字符", nullptr, counted)
                   : Tr("Meaning", "应答不完整：收到 %n 字节", nullptr, counted);
  }
  return Placed(e.Ascii ? Tr("Meaning", "应答不完整：收到 %n 个字符，应为 %1", nullptr, counted)
                        : Tr("Meaning", "应答不完整：收到 %n 字节，应为 %1", nullptr, counted),
                {D(e.Request.ReplyLength)});
}

std::string ReplyMeaning(const TrafficEntry& e) {
  // Counted is clamped into the bytes held, so a negative or oversized value cannot read past
  // Bytes. Zero means a time-out with nothing received, or a read that counted nothing.
  const int counted = std::clamp<int>(e.Counted, 0, static_cast<int>(e.Bytes.size()));
  if (counted == 0) {
    return e.Direction == TrafficDirection::TimedOut ? Tr("Meaning", "超时，无应答") : Tr("Meaning", "没有收到数据");
  }
  // Only the counted bytes are unframed; any extra bytes read with them are left out.
  const UnframedBytes frame = Unframe(e.Bytes, counted, e.Ascii);
  std::string text;
  if (!frame.CheckPassed) {
    text = BrokenReplyMeaning(e, counted);
  } else {
    const int need = ReplyBytesNeeded(frame.Pdu, e.Request);
    const int got = static_cast<int>(frame.Pdu.size());
    // A frame can pass its check and still end before the fields its function reads. With need 7
    // and got 5, it reads "too short: 5 bytes, need 7".
    if (got < need) {
      text = Placed(Tr("Meaning", "应答数据太短：%n 字节，需 %1 字节", nullptr, got), {D(need)});
    } else {
      text = GoodReplyMeaning(frame.Pdu, e.Request);
      // A reply from a station other than the one the request addressed is still decoded, but is
      // tagged with the station it came from.
      if (e.Request.Known && frame.Pdu[0] != e.Request.Address) {
        text = Placed(Tr("Meaning", "%1（来自站号 %2）"), {text, D(frame.Pdu[0])});
      }
    }
  }
  // A time-out wraps whatever partial reply arrived in its own sentence, with the count.
  if (e.Direction != TrafficDirection::TimedOut) return text;
  return Placed(e.Ascii ? Tr("Meaning", "超时，收到 %n 个字符：%1", nullptr, counted)
                        : Tr("Meaning", "超时，收到 %n 字节：%1", nullptr, counted),
                {text});
}

}  // namespace

TrafficCheck ReplyVerdict(const std::vector<uint8_t>& bytes, int counted, bool ascii, bool checkPassed,
                          const RequestKey& request) {
  // This follows ReplyMeaning's order so that the stored check and the words agree. A failed check
  // with no bytes, or with fewer bytes than a known request waits for, is Short rather than CRC or
  // LRC. For a request waiting for 8 bytes, 4 bytes with a bad CRC are Short and 8 are Crc.
  if (!checkPassed) {
    if (counted <= 0 || (request.Known && counted < request.ReplyLength)) return TrafficCheck::Short;
    return ascii ? TrafficCheck::Lrc : TrafficCheck::Crc;
  }
  const UnframedBytes frame = Unframe(bytes, counted, ascii);
  // A frame that passes its check is still Short when its PDU ends before ReplyBytesNeeded.
  if (static_cast<int>(frame.Pdu.size()) < ReplyBytesNeeded(frame.Pdu, request)) return TrafficCheck::Short;
  return TrafficCheck::Ok;
}

std::string MeaningOf(const TrafficEntry& e) {
  if (e.Direction == TrafficDirection::PortLost)
    return Placed(Tr("Meaning", "串口断开或无法打开：%1"), {std::string(e.Bytes.begin(), e.Bytes.end())});
  if (e.Direction == TrafficDirection::PortReopened) return Tr("Meaning", "串口已重新打开");
  if (e.Direction == TrafficDirection::Sent) {
    const UnframedBytes frame = Unframe(e.Bytes, e.Counted, e.Ascii);
    // A sent frame that fails its own check is not decoded at all.
    return frame.CheckPassed ? RequestMeaning(frame.Pdu) : Tr("Meaning", "请求帧校验错误");
  }
  return ReplyMeaning(e);
}

std::string ExceptionName(uint8_t code) {
  // Codes 7 and 9, like any other code without a case, read as unknown.
  switch (code) {
    case 1: return Tr("Meaning", "非法功能");
    case 2: return Tr("Meaning", "非法数据地址");
    case 3: return Tr("Meaning", "非法数据值");
    case 4: return Tr("Meaning", "从站设备故障");
    case 5: return Tr("Meaning", "已确认，处理中");
    case 6: return Tr("Meaning", "从站设备忙");
    case 8: return Tr("Meaning", "存储奇偶校验错误");
    case 10: return Tr("Meaning", "网关路径不可用");
    case 11: return Tr("Meaning", "网关目标设备无响应");
    default: return Tr("Meaning", "未知代码");
  }
}
