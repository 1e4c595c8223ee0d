#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "link/module_images.h"
#include "link/serial_port.h"
#include "protocol/request_key.h"
#include "protocol/requests.h"
#include "shell/controls.h"

class LinkObserver;
class Services;

// A request as it goes on the wire: RTU with its CRC, or ASCII from ':' to CR LF; and
// the reply's length as the link waits for it (characters in ASCII framing).
struct FramedRequest {
  std::vector<uint8_t> Wire;
  int ReplyLength = 0;
  RequestKey Key;  // the request as its reply is read against it
};
FramedRequest FrameRequest(const Request& request, bool ascii);
// A frame another master wrote, as the link sends it: its key and the reply's length
// where it is one of the module's requests (else 0: its reply is what came by the time-out).
FramedRequest FramedAsWritten(const std::vector<uint8_t>& wire, bool ascii);

// The port choice of a port name: COM1..COM4 by number, anything else (a device name or
// path, socket://, rfc2217://) by name. The rate's settings, binary input.
void ChoosePort(SerialPort& port, const std::string& name);
void SetPortRate(SerialPort& port, int rateIndex);

// How one exchange of a LineMaster ended.
struct MasterExchange {
  RequestKey Request;
  bool Ascii = false;
  bool TimedOut = false;        // else a reply reached its length and was read
  bool Late = false;            // read with no request waiting: it came after its time-out
  std::vector<uint8_t> Read;    // what came, as it came (before a time-out: what had come)
  int Counted = 0;              // the bytes of Read taken as the reply
  bool CheckPassed = false;
  ModuleImages::Taken Taken;    // what the reply wrote into its module's image
};

// The link for a program with no window (korvex88-cli, the gateway): one request at a
// time on a port, each reply read once it reaches the length its request asks for, or
// a time-out; replies that answer go into the module's image. Bytes in, results out:
// it keeps no window's records. The program runs ReplyTimer as a timer (its interval
// plus its allowance), raises Received for the port's receive event and calls
// TimedOut at the timer's tick. Nothing waits.
class LineMaster {
 public:
  LineMaster(SerialPort& port, Services& clock) : port_(port), clock_(clock) {}

  LinkObserver* Observer = nullptr;
  ModuleImages Images;
  Timer ReplyTimer;
  // Told once for every request that went out (its reply, or its time-out), and for
  // every reply that comes after its time-out (Late).
  std::function<void(const MasterExchange&)> Settled;

  // Sends the request in the framing, waiting up to `timeoutMs` (plus the network's
  // round trip) for its reply. A request still waiting is timed out first. False, with
  // the reason in PortError(), when the port would not open or take the bytes: nothing
  // is then waited for.
  bool Send(const Request& request, bool ascii, int timeoutMs);
  // A request already framed, as another master wrote it (a shared line's client).
  bool SendFramed(const FramedRequest& framed, bool ascii, int timeoutMs);
  void Received();
  void TimedOut();
  // The port failed under the link: told to the observer once for each loss.
  void PortFailed(const std::string& why) { PortDown(why); }

  bool Waiting() const { return ReplyTimer.Enabled; }
  const std::string& PortError() const { return portError_; }
  SerialPort& Port() { return port_; }
  void ClosePort();

 private:
  void PortDown(const std::string& why);

  SerialPort& port_;
  Services& clock_;
  RequestKey request_;
  bool ascii_ = false;
  bool portDown_ = false;
  std::string portError_;
};
