/*
 * Builds requests for the station in the current slot of the module table and sends them.
 * StationFits refuses addresses outside 0 to 255 and shows a status instead. SendRequest sizes the
 * zero-filled frame buffer, lays the request's PDU over it from byte 0, may record the start
 * address for reply routing, and calls SendCommand. The read and single-bit helpers add the
 * translated status text before sending.
 */
#include "link/request_builders.h"

#include <algorithm>

#include "link/serial_link.h"
#include "protocol/requests.h"
#include "shell/number_text.h"
#include "shell/placed_text.h"
#include "shell/translation.h"

std::string AddressRefusedText(int address) {
  return Placed(Tr("Link", "模块地址 %1 超出范围 0-255，未发送"), {PlainDecimal(address)});
}

// Addresses are 16-bit, so values such as -1 or 300 can reach here. They are refused, and nothing
// is sent.
bool StationFits(Tool& t) {
  const int address = t.ModuleTable.Addr[t.ModuleTable.Current];
  if (address >= 0 && address <= 255) return true;
  SayStatus(t, AddressRefusedText(address));
  return false;
}

void BeginRequest(Tool& t, int16_t sendLen, int16_t replyLen) {
  t.CommandState.SendLen = sendLen;
  t.CommandState.ReplyLen = replyLen;
  // The buffer is zero-filled to the send length, and byte 0 takes the station before the PDU is
  // copied over it.
  t.FrameBuffer.Data.assign(static_cast<std::size_t>(sendLen), 0);
  t.FrameBuffer.Data[0] = static_cast<uint8_t>(t.ModuleTable.Addr[t.ModuleTable.Current]);
}

uint8_t CurrentStation(const Tool& t) { return static_cast<uint8_t>(t.ModuleTable.Addr[t.ModuleTable.Current]); }

void SendRequest(Tool& t, const Request& request) {
  BeginRequest(t, request.SendLen, request.ReplyLen);
  std::copy(request.Pdu.begin(), request.Pdu.end(), t.FrameBuffer.Data.begin());
  // The window's decoder routes the reply by the start of the request out; the
  // line's own requests keep the window's routing as it was.
  if (request.Start && WindowsExchange(t)) t.StartAddr = *request.Start;
  SendCommand(t);
}

namespace {

void SendRead(Tool& t, const char* status, RequestKind kind) {
  if (!StationFits(t)) return;
  SayStatus(t, Tr("Link", status));
  SendRequest(t, ReadRequest(kind, CurrentStation(t)));
}

void SendOneBit(Tool& t, const SingleWrite& request, RequestKind kind, const char* onText, const char* offText) {
  if (!StationFits(t)) return;
  // Any nonzero value counts as ON.
  const bool on = request.Value != 0;
  SayStatus(t, Tr("Link", on ? onText : offText));
  SendRequest(t, WriteBitRequest(kind, CurrentStation(t), request.Index, on));
}

}  // namespace

void GetDeviceID(Tool& t) {
  // Only during a scan, and only for an address in range, the probe for each framing (1 for ASCII,
  // 0 for RTU) moves into ScanProbeBefore before the new one is stored. AddFoundModule uses that
  // earlier probe to accept a late reply naming another station.
  if (t.ModuleTable.Scanning == -1 && StationFits(t)) {
    const int framing = CurrentSlotIsAscii(t) ? 1 : 0;
    t.ScanProbeBefore[framing] = t.ScanProbeNow[framing];
    t.ScanProbeNow[framing] = {t.ModuleTable.Addr[t.ModuleTable.Current], t.ScanProgress.RateIndex};
  }
  SendRead(t, TR_NOOP("Link", "取设备标识信息"), RequestKind::Identity);
}
void GetTVALUE(Tool& t) { SendRead(t, TR_NOOP("Link", "取定时器当前值"), RequestKind::TimerValues); }
void GetCVALUE(Tool& t) { SendRead(t, TR_NOOP("Link", "取计数器当前值"), RequestKind::CounterValues); }
void GetTSTATE(Tool& t) { SendRead(t, TR_NOOP("Link", "取定时器位状态"), RequestKind::TimerFlags); }
void GetCSTATE(Tool& t) { SendRead(t, TR_NOOP("Link", "取计数器位状态"), RequestKind::CounterFlags); }
void GetALLDVALUE(Tool& t) { SendRead(t, TR_NOOP("Link", "取位变量当前值"), RequestKind::Image); }
void GetModState(Tool& t) { SendRead(t, TR_NOOP("Link", "取模块运行状态"), RequestKind::RunState); }
void GetSys(Tool& t) { SendRead(t, TR_NOOP("Link", "取系统信息"), RequestKind::ParamBlock); }

void PutDO(Tool& t) {
  SendOneBit(t, t.DoRequest, RequestKind::WriteDo, TR_NOOP("Link", "设置开关量输出为ON"),
             TR_NOOP("Link", "设置开关量输出为OFF"));
}

void PutVO(Tool& t) {
  SendOneBit(t, t.VoRequest, RequestKind::WriteV, TR_NOOP("Link", "设置中间变量输出为ON"),
             TR_NOOP("Link", "设置中间变量输出为OFF"));
}

void PutModState(Tool& t) {
  if (!StationFits(t)) return;
  // A WantRunState of -1 is passed as true; any other value is passed as false.
  SendRequest(t, WriteStateRequest(CurrentStation(t), t.WantRunState == -1));
}
