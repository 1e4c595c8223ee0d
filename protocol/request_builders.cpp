/*
 * Builds the module's requests in the tool's shared frame buffer and passes each to SendCommand.
 * Each builder first checks the current station with StationFits. It then sets StartAddr, which
 * the reply is read against, and calls BeginRequest, which sizes the buffer and records the send
 * and reply lengths. Only after that are the function and data bytes filled in. The status line
 * shows the request's text, or the refusal when the station cannot go into one byte.
 */
#include "protocol/request_builders.h"

#include "link/serial_link.h"
#include "protocol/address_map.h"
#include "shell/number_text.h"
#include "shell/placed_text.h"
#include "shell/translation.h"

std::string AddressRefusedText(int address) {
  return Placed(Tr("Link", "模块地址 %1 超出范围 0-255，未发送"), {PlainDecimal(address)});
}

// The station is the module table's entry at Current; outside 0..255 it cannot fill byte 0, so the
// status line gets the refusal and the caller sends nothing.
bool StationFits(Tool& t) {
  const int address = t.ModuleTable.Addr[t.ModuleTable.Current];
  if (address >= 0 && address <= 255) return true;
  t.Form1.Text6.Text = AddressRefusedText(address);
  return false;
}

void BeginRequest(Tool& t, int16_t sendLen, int16_t replyLen) {
  t.CommandState.SendLen = sendLen;
  t.CommandState.ReplyLen = replyLen;
  // sendLen counts the two check bytes: a read fills bytes 0..5 of 8 and leaves the last two at
  // zero here.
  t.FrameBuffer.Data.assign(static_cast<std::size_t>(sendLen), 0);
  t.FrameBuffer.Data[0] = static_cast<uint8_t>(t.ModuleTable.Addr[t.ModuleTable.Current]);
}

namespace {

constexpr int kOneBitReplyLen = 8;  // the module echoes a 7-byte one-bit write in 8 bytes

// Read request (functions 1 and 3): address, function, start high, start low, 0, count.
void SendRead(Tool& t, const char* status, uint8_t function, int16_t start, uint8_t count,
              int16_t replyLen) {
  if (!StationFits(t)) return;
  t.Form1.Text6.Text = Tr("Link", status);
  // Set before sending, so that the reply is routed by this request's start.
  t.StartAddr = start;
  BeginRequest(t, 8, replyLen);
  auto& d = t.FrameBuffer.Data;
  d[1] = function;
  // Start 300 gives the bytes 1 and 44.
  d[2] = static_cast<uint8_t>((start / 256) & 255);
  d[3] = static_cast<uint8_t>(start % 256);
  d[4] = 0;
  d[5] = count;
  SendCommand(t);
}

// Write one bit (function 5): the module takes a single value byte, 255 or 0.
void SendOneBit(Tool& t, const SingleWrite& request, int16_t firstBit, const char* onText,
                const char* offText) {
  if (!StationFits(t)) return;
  // An index of 3 lands three bits past the group's first bit.
  t.StartAddr = static_cast<int16_t>(firstBit + request.Index);
  BeginRequest(t, 7, kOneBitReplyLen);
  auto& d = t.FrameBuffer.Data;
  d[1] = 5;
  d[2] = static_cast<uint8_t>((t.StartAddr / 256) & 255);
  d[3] = static_cast<uint8_t>(t.StartAddr % 256);
  // Any nonzero Value counts as on.
  d[4] = request.Value != 0 ? 255 : 0;
  t.Form1.Text6.Text = Tr("Link", request.Value != 0 ? onText : offText);
  SendCommand(t);
}

}  // namespace

void GetDeviceID(Tool& t) {
  if (!StationFits(t)) return;
  t.Form1.Text6.Text = Tr("Link", "取设备标识信息");
  // The identity request is the address, function 17 and the two check bytes; its reply is waited
  // for at 21 bytes.
  BeginRequest(t, 4, 21);
  t.FrameBuffer.Data[1] = 17;
  SendCommand(t);
}

// 5 + 2 * 16 bytes: address, function, byte count, 16 two-byte values and the two CRC bytes.
void GetTVALUE(Tool& t) { SendRead(t, TR_NOOP("Link", "取定时器当前值"), 3, kTimerValues, 16, 5 + 2 * 16); }
void GetCVALUE(Tool& t) { SendRead(t, TR_NOOP("Link", "取计数器当前值"), 3, kCounterValues, 16, 5 + 2 * 16); }
// 16 bits fit in 2 data bytes: 3 + 2 + 2 = 7.
void GetTSTATE(Tool& t) { SendRead(t, TR_NOOP("Link", "取定时器位状态"), 1, kTimerFlags, 16, 7); }
void GetCSTATE(Tool& t) { SendRead(t, TR_NOOP("Link", "取计数器位状态"), 1, kCounterFlags, 16, 7); }
// The module answers the image read with 7 data bytes, not 7 registers: 12 bytes.
void GetALLDVALUE(Tool& t) { SendRead(t, TR_NOOP("Link", "取位变量当前值"), 3, kImageRegister, 7, 12); }
// The run-state read carries one data byte: 6 bytes.
void GetModState(Tool& t) { SendRead(t, TR_NOOP("Link", "取模块运行状态"), 3, kStateRegister, 1, 6); }
// Same start as the run-state read but 7 registers; the count is what tells the two apart. The
// reply is 3 + 14 + 2 = 19 bytes.
void GetSys(Tool& t) { SendRead(t, TR_NOOP("Link", "取系统信息"), 3, kStateRegister, 7, 19); }

void PutDO(Tool& t) {
  SendOneBit(t, t.DoRequest, kFirstDoBit, TR_NOOP("Link", "设置开关量输出为ON"),
             TR_NOOP("Link", "设置开关量输出为OFF"));
}

void PutVO(Tool& t) {
  SendOneBit(t, t.VoRequest, kFirstVBit, TR_NOOP("Link", "设置中间变量输出为ON"),
             TR_NOOP("Link", "设置中间变量输出为OFF"));
}

void PutModState(Tool& t) {
  if (!StationFits(t)) return;
  t.StartAddr = kStateRegister;
  BeginRequest(t, 8, 8);
  auto& d = t.FrameBuffer.Data;
  d[1] = 6;
  d[2] = 0;
  d[3] = kStateRegister;
  d[4] = 0;
  // A WantRunState of -1 sends 1, debug; any other value sends 0, run.
  d[5] = t.WantRunState == -1 ? 1 : 0;
  SendCommand(t);
}
