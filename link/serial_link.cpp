#include "link/serial_link.h"

#include <algorithm>

#include "frame/ascii_frame.h"
#include "frame/hex_text.h"
#include "frame/rtu_frame.h"
#include "link/command_queue.h"
#include "link/link_observer.h"
#include "link/module_scan.h"
#include "frame/unframe.h"
#include "link/image_observer.h"
#include "protocol/address_map.h"
#include "protocol/requests.h"
#include "shell/reply_decoder.h"
#include "shell/sys_param.h"
#include "shell/events.h"
#include "shell/number_text.h"
#include "shell/translation.h"

bool CurrentSlotIsAscii(const Tool& t) {
  return t.ModuleTable.AsciiMode[t.ModuleTable.Current] != 0;
}

bool WindowsExchange(const Tool& t) { return t.ModuleTable.Current != kLineSlot; }

void SayStatus(Tool& t, const std::string& text) {
  if (WindowsExchange(t)) t.Form1.Text6.Text = text;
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

// Files a reply that passed its check under its station's image when it answers the
// request out, and tells the image's observer what it wrote.
void TakeIntoImage(Tool& t, const std::vector<uint8_t>& pdu, bool ascii) {
  const ModuleImages::Taken taken = t.Images.Take(t.LastRequest, ascii, pdu, t.System.MonotonicMs());
  if (taken.Part && taken.Image && t.ImageHook) t.ImageHook->ImageWritten(t, taken.Station, *taken.Image, *taken.Part);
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
  // The request as its reply will be read against it: the PDU before framing.
  const int pdu = std::clamp<int>(cs.SendLen - 2, 0, static_cast<int>(fb.Data.size()));
  t.LastRequest = KeyOfPdu(std::vector<uint8_t>(fb.Data.begin(), fb.Data.begin() + pdu), cs.ReplyLen);
  // The line's poll (总线总览) shows its frames in its own window, not in the main one's.
  const bool windows = WindowsExchange(t);
  if (!CurrentSlotIsAscii(t)) {
    FrameRtuRequest(fb, cs.SendLen);
    if (windows) t.Form1.Text3.Text = TurnByteToString(fb);
  } else {
    BytesToAsciiFrame(fb, cs.ReplyLen);
    if (windows) t.Form1.Text3.Text = BytesAsCharacters(fb.Data, 0, fb.Length);
  }
  // A port that will not open or write sends nothing and arms no time-out; the
  // status line says why and the next request tries again.
  if (!t.Comm1.PortOpen() && !t.Comm1.Open()) {
    SayStatus(t, t.Comm1.LastError());
    PortDown(t, t.Comm1.LastError());
    return;
  }
  if (!t.Comm1.Output(fb.Data)) {
    const std::string why = t.Comm1.LastError();
    SayStatus(t, why);
    t.Comm1.Close();
    PortDown(t, why);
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
  const bool windows = WindowsExchange(t);
  if (windows) {
    ++t.CommCount;
    t.Form1.Text1.Text = PlainDecimal(t.CommCount);
  }
  t.Form1.timMscon.Disable();

  FrameBufferRecord& fb = t.FrameBuffer;
  const int waiting = std::clamp(t.Comm1.InBufferCount(), 0, 32767);
  fb.Data = t.Comm1.Input();
  // Bytes that arrived after the count are read and ignored; a port that gave fewer
  // than it counted leaves Length at what was really read.
  fb.Length = static_cast<int16_t>(std::min<int>(waiting, static_cast<int>(fb.Data.size())));
  // What came off the line, for an observer: un-framing rewrites Data in place.
  const bool ascii = CurrentSlotIsAscii(t);
  const std::vector<uint8_t> read = t.Observer ? fb.Data : std::vector<uint8_t>();
  const int counted = fb.Length;

  if (!ascii) {
    if (windows) t.Form1.Text5.Text = TurnByteToString(fb);
    CheckRtuReply(fb);
  } else {
    if (windows) t.Form1.Text5.Text = BytesAsCharacters(fb.Data, 0, fb.Length - 1);
    AsciiFrameToBytes(fb);
  }
  const bool passed = fb.Check == 0;
  // Un-framed in place, Data begins with the reply's PDU: the count less its check.
  UnframedBytes reply;
  reply.CheckPassed = passed;
  const int pdu = UsableLength(fb) - (ascii ? 1 : 2);
  if (pdu > 0) reply.Pdu.assign(fb.Data.begin(), fb.Data.begin() + pdu);
  if (passed) TakeIntoImage(t, reply.Pdu, ascii);
  if (windows) {
    if (!passed) {
      t.Form1.Text6.Text = Tr("Link", "CRC 校验错误");
    } else {
      t.Form1.Text6.Text = "";
      DecodeReply(t);
    }
  }
  ScanProbeSettled(t);
  if (t.ParamWrite.Pending) ParamWriteSettled(t, reply.Pdu, reply.CheckPassed);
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
  if (WindowsExchange(t)) {
    ++t.ErrCount;
    t.Form1.Text2.Text = BlankDecimal(t.ErrCount);
  }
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
