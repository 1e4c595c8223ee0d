#include "link/serial_link.h"

#include <algorithm>

#include "frame/ascii_frame.h"
#include "frame/hex_text.h"
#include "frame/rtu_frame.h"
#include "link/command_queue.h"
#include "link/link_observer.h"
#include "link/module_scan.h"
#include "protocol/address_map.h"
#include "protocol/reply_decoder.h"
#include "protocol/sys_param.h"
#include "shell/events.h"
#include "shell/number_text.h"
#include "shell/translation.h"
#include "traffic/traffic_meaning.h"

bool CurrentSlotIsAscii(const Tool& t) {
  return t.ModuleTable.AsciiMode[t.ModuleTable.Current] != 0;
}

namespace {

// The exchanges are the polled module's: a scan's probes are no module's health.
bool Polling(const Tool& t) { return t.Link.Watching && t.ModuleTable.Scanning == 0 && !t.ScanProgress.Running; }

void PortDown(Tool& t, const std::string& why) {
  LinkStateRecord& link = t.Link;
  if (link.PortDown) return;
  link.PortDown = true;
  link.PortDownSince = t.System.WallClock();
  // When the port comes back, another module may answer behind it.
  link.RereadDue = true;
  if (t.Observer) t.Observer->PortLost(why);
}

void PortUp(Tool& t) {
  if (!t.Link.PortDown) return;
  t.Link.PortDown = false;
  if (t.Observer) t.Observer->PortReopened();
}

// The reply just decoded was the parameter block itself.
bool BlockJustRead(const Tool& t) {
  const auto& d = t.FrameBuffer.Data;
  return t.StartAddr == kStateRegister && UsableLength(t.FrameBuffer) > 2 && d[1] == 3 && d[2] == 14;
}

// A module that answers after a silence may be another one at the same address: its
// parameter block is read again at the next tick (once, however the silence ended),
// and the poll cycle then goes on where it was.
void ReadBlockAgain(Tool& t) {
  const CommandStateRecord& cs = t.CommandState;
  for (int i = 1; i <= cs.QueueTop; ++i)
    if (cs.Queue[i] == kGetSys) return;
  if (QueueRoom(t) >= 1) PushCommand(t, kGetSys);
}

}  // namespace

void SendCommand(Tool& t) {
  // A request still waiting for its reply will never get it now: this send drops
  // whatever comes for it. It is a time-out, counted before the new request goes out
  // (the time-out can be as long as the poll period, after a scan at 4800 bit/s or
  // less, so the next tick comes first).
  if (t.Form1.timMscon.Enabled) timMscon_Timer(t);
  // A write whose time-out was stopped before it came (the date dialog) got no answer.
  if (t.ParamWrite.Pending) ParamWriteSettled(t, {}, false);
  FrameBufferRecord& fb = t.FrameBuffer;
  CommandStateRecord& cs = t.CommandState;
  fb.Length = static_cast<int16_t>(cs.SendLen - 2);
  if (!CurrentSlotIsAscii(t)) {
    FrameRtuRequest(fb, cs.SendLen);
    t.Form1.Text3.Text = TurnByteToString(fb);
  } else {
    BytesToAsciiFrame(fb, cs.ReplyLen);
    t.Form1.Text3.Text = BytesAsCharacters(fb.Data, 0, fb.Length);
  }
  // A port that will not open or write sends nothing and arms no time-out; the
  // status line says why and the next request tries again.
  if (!t.Comm1.PortOpen() && !t.Comm1.Open()) {
    t.Form1.Text6.Text = t.Comm1.LastError();
    PortDown(t, t.Form1.Text6.Text);
    return;
  }
  if (!t.Comm1.Output(fb.Data)) {
    t.Form1.Text6.Text = t.Comm1.LastError();
    t.Comm1.Close();
    PortDown(t, t.Form1.Text6.Text);
    return;
  }
  PortUp(t);
  // A reply over a network comes later by the connection's round trip.
  t.Form1.timMscon.Allowance = t.Comm1.ReplyDelayMs();
  t.Form1.timMscon.Enable();
  t.Comm1.DiscardInput();
  t.Comm1.SetRThreshold(cs.ReplyLen);
  if (t.Observer) t.Observer->RequestWritten(fb.Data, CurrentSlotIsAscii(t), cs.ReplyLen);
}

void Comm1_OnComm(Tool& t) {
  ++t.CommCount;
  t.Form1.Text1.Text = PlainDecimal(t.CommCount);
  t.Form1.timMscon.Disable();

  FrameBufferRecord& fb = t.FrameBuffer;
  const int waiting = std::clamp(t.Comm1.InBufferCount(), 0, 32767);
  fb.Data = t.Comm1.Input();
  // Bytes that arrived after the count are read and ignored; a port that gave fewer
  // than it counted leaves Length at what was really read.
  fb.Length = static_cast<int16_t>(std::min<int>(waiting, static_cast<int>(fb.Data.size())));
  // What came off the line, for an observer: un-framing rewrites Data in place.
  const bool ascii = CurrentSlotIsAscii(t);
  const std::vector<uint8_t> read = t.Observer || t.ParamWrite.Pending ? fb.Data : std::vector<uint8_t>();
  const int counted = fb.Length;

  if (!CurrentSlotIsAscii(t)) {
    t.Form1.Text5.Text = TurnByteToString(fb);
    CheckRtuReply(fb);
  } else {
    t.Form1.Text5.Text = BytesAsCharacters(fb.Data, 0, fb.Length - 1);
    AsciiFrameToBytes(fb);
  }
  const bool passed = fb.Check == 0;
  if (fb.Check != 0) {
    t.Form1.Text6.Text = Tr("Link", "CRC 校验错误");
  } else {
    t.Form1.Text6.Text = "";
    DecodeReply(t);
  }
  ScanProbeSettled(t);
  if (t.ParamWrite.Pending) {
    const UnframedBytes reply = Unframe(read, counted, ascii);
    ParamWriteSettled(t, reply.Pdu, reply.CheckPassed);
  }
  if (passed && Polling(t)) {
    t.Link.Module.Replied(t.System.WallClock());
    if (t.Link.RereadDue) {
      t.Link.RereadDue = false;
      if (!BlockJustRead(t)) ReadBlockAgain(t);
    }
  }
  if (t.Observer) t.Observer->ReplyRead(read, counted, ascii, passed);
}

void timMscon_Timer(Tool& t) {
  t.Form1.timMscon.Disable();
  ++t.ErrCount;
  t.Form1.Text2.Text = BlankDecimal(t.ErrCount);
  // An exception reply is shorter than any reply waited for and never raises the
  // receive event: what is waiting now is the observer's only sight of it.
  // The same goes for a parameter write that the module refused.
  const bool pending = t.ParamWrite.Pending;
  const std::vector<uint8_t> arrived = t.Observer || pending ? t.Comm1.PeekInput() : std::vector<uint8_t>();
  t.Comm1.DiscardInput();
  ScanProbeSettled(t);
  if (pending) {
    const UnframedBytes reply = Unframe(arrived, static_cast<int>(std::min<std::size_t>(arrived.size(), 32767)),
                                        CurrentSlotIsAscii(t));
    ParamWriteSettled(t, reply.CheckPassed ? reply.Pdu : std::vector<uint8_t>(), reply.CheckPassed);
  }
  if (Polling(t)) {
    t.Link.Module.TimedOut(t.System.WallClock());
    if (t.Link.Module.TimeOutsInRow >= kSilenceBeforeReread) t.Link.RereadDue = true;
  }
  if (t.Observer) t.Observer->ReplyTimedOut(arrived, CurrentSlotIsAscii(t));
}

void Comm1_OnError(Tool& t, const std::string& why) {
  t.Form1.Text6.Text = why;
  PortDown(t, why);
}

void Comm1_OnNotice(Tool& t, const std::string& text) { t.Form1.Text6.Text = text; }
