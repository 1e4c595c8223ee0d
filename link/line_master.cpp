#include "link/line_master.h"

#include <algorithm>

#include "frame/ascii_frame.h"
#include "frame/rtu_frame.h"
#include "frame/unframe.h"
#include "link/link_observer.h"
#include "link/port_setup.h"
#include "shell/services.h"
#include "shell/startup.h"

FramedRequest FrameRequest(const Request& request, bool ascii) {
  FrameBufferRecord fb;
  fb.Data.assign(static_cast<std::size_t>(std::max<int>(request.SendLen, 2)), 0);
  std::copy_n(request.Pdu.begin(), std::min(request.Pdu.size(), fb.Data.size()), fb.Data.begin());
  fb.Length = static_cast<int16_t>(fb.Data.size() - 2);
  FramedRequest out;
  out.Key = KeyOfPdu(request.Pdu, request.ReplyLen);
  int16_t replyLength = request.ReplyLen;
  if (ascii) {
    BytesToAsciiFrame(fb, replyLength);
  } else {
    FrameRtuRequest(fb, static_cast<int16_t>(fb.Data.size()));
  }
  out.Wire = std::move(fb.Data);
  out.ReplyLength = replyLength;
  return out;
}

FramedRequest FramedAsWritten(const std::vector<uint8_t>& wire, bool ascii) {
  FramedRequest out;
  out.Wire = wire;
  out.Key = KeyOfWire(wire, ascii, 0);
  if (const auto kind = out.Key.Known ? KindOf(out.Key) : std::nullopt) {
    const int rtu = EntryOf(*kind).ReplyLen;
    out.ReplyLength = ascii ? AsciiReplyLength(static_cast<int16_t>(rtu)) : rtu;
    out.Key.ReplyLength = static_cast<int16_t>(out.ReplyLength);
  }
  return out;
}

void ChoosePort(SerialPort& port, const std::string& name) {
  for (int n = 1; n <= 4; ++n) {
    if (name == "COM" + std::to_string(n)) return port.SetCommPort(n);
  }
  port.SetCommPortName(name);
}

void SetPortRate(SerialPort& port, int rateIndex) {
  const int k = std::clamp(rateIndex, 0, kLineRateCount - 1);
  port.SetSettings(LineSettings(kLineRates[k]));
  port.SetInputModeBinary();
}

void LineMaster::ClosePort() {
  if (port_.PortOpen()) port_.Close();
}

void LineMaster::PortDown(const std::string& why) {
  portError_ = why;
  if (portDown_) return;
  portDown_ = true;
  if (Observer) Observer->PortLost(why);
}

bool LineMaster::Send(const Request& request, bool ascii, int timeoutMs) {
  return SendFramed(FrameRequest(request, ascii), ascii, timeoutMs);
}

bool LineMaster::SendFramed(const FramedRequest& framed, bool ascii, int timeoutMs) {
  // A request still waiting will never get its reply now: it is a time-out, told
  // before the new request goes out.
  if (Waiting()) TimedOut();
  request_ = framed.Key;
  ascii_ = ascii;
  if (!port_.PortOpen() && !port_.Open()) {
    PortDown(port_.LastError());
    return false;
  }
  if (!port_.Output(framed.Wire)) {
    const std::string why = port_.LastError();
    port_.Close();
    PortDown(why);
    return false;
  }
  if (portDown_) {
    portDown_ = false;
    if (Observer) Observer->PortReopened();
  }
  portError_.clear();
  // A reply over a network comes later by the connection's round trip.
  ReplyTimer.Interval = timeoutMs;
  ReplyTimer.Allowance = port_.ReplyDelayMs();
  ReplyTimer.Disable();
  ReplyTimer.Enable();
  port_.DiscardInput();
  // A request of unknown kind waits its whole time-out for what comes.
  port_.SetRThreshold(framed.ReplyLength > 0 ? framed.ReplyLength : 32767);
  if (Observer) Observer->RequestWritten(framed.Wire, ascii, framed.ReplyLength);
  return true;
}

void LineMaster::Received() {
  // A reply that comes after its time-out is read and filed as any other (an image
  // takes it only when it answers the request out); it is told as late.
  const bool waited = Waiting();
  ReplyTimer.Disable();
  MasterExchange e;
  e.Request = request_;
  e.Ascii = ascii_;
  e.Late = !waited;
  const int waiting = std::clamp(port_.InBufferCount(), 0, 32767);
  e.Read = port_.Input();
  // Bytes that arrived after the count are read and ignored.
  e.Counted = std::min<int>(waiting, static_cast<int>(e.Read.size()));
  const UnframedBytes reply = Unframe(e.Read, e.Counted, ascii_);
  e.CheckPassed = reply.CheckPassed;
  if (reply.CheckPassed) e.Taken = Images.Take(request_, ascii_, reply.Pdu, clock_.MonotonicMs());
  if (Observer) Observer->ReplyRead(e.Read, e.Counted, ascii_, e.CheckPassed);
  if (Settled) Settled(e);
}

void LineMaster::TimedOut() {
  if (!Waiting()) return;
  ReplyTimer.Disable();
  MasterExchange e;
  e.Request = request_;
  e.Ascii = ascii_;
  e.TimedOut = true;
  // A refusal is shorter than any reply waited for and never reaches the length: what
  // has come by now is all there is of it.
  e.Read = port_.PeekInput();
  e.Counted = static_cast<int>(std::min<std::size_t>(e.Read.size(), 32767));
  port_.DiscardInput();
  if (Observer) Observer->ReplyTimedOut(e.Read, ascii_);
  if (Settled) Settled(e);
}
