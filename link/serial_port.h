#pragma once
#include <cstdint>
#include <string>
#include <vector>

// What the link needs of the serial port (the window's Comm1). The Qt adapter in
// platform/ realises it over QSerialPort; tests use a fake. The port raises its
// receive event by calling Comm1_OnComm once the waiting bytes reach RThreshold,
// and reports a lost or failed port through Comm1_OnError (both in shell/events.h).
// The port choice and line settings of the last open that succeeded: COM1..COM4 by
// Number, else a device or network port by Name; Opened false until a first open.
struct PortInUse {
  bool Opened = false;
  int Number = 0;
  std::string Name;
  std::string Settings;
};

class SerialPort {
 public:
  virtual ~SerialPort() = default;

  // Port choice, used from the next open on: COM1..COM4 by number, or a device by name
  // (a listed device such as "ttyUSB0", or a typed name or path such as "/dev/ttyUSB0").
  virtual void SetCommPort(int number) = 0;
  virtual void SetCommPortName(const std::string& device) = 0;
  // "rate,N,8,1"; used from the next open on.
  virtual void SetSettings(const std::string& settings) = 0;
  virtual void SetInputModeBinary() = 0;

  virtual bool PortOpen() const = 0;
  // Opens with the chosen port and settings; false when it cannot, with the reason in LastError().
  virtual bool Open() = 0;
  virtual void Close() = 0;
  // A clear text naming the device and why the last open or write failed.
  virtual std::string LastError() const = 0;

  // Writes every byte in order; false (and LastError) when the port refused them.
  virtual bool Output(const std::vector<uint8_t>& bytes) = 0;
  virtual int InBufferCount() = 0;
  virtual void DiscardInput() = 0;
  virtual std::vector<uint8_t> Input() = 0;
  // The received bytes waiting, left waiting: what Input would give now.
  virtual std::vector<uint8_t> PeekInput() = 0;
  virtual void SetRThreshold(int count) = 0;

  // A port behind a network serial server ("socket://HOST:PORT", "rfc2217://HOST:PORT")
  // opens as a connection that is made, and settings that the server acknowledges, a
  // while after Open returned: true while that is under way. Output meanwhile is held
  // and goes out once it is done. A local port is open at once.
  virtual bool OpenPending() const { return false; }
  // How much later than over a local port a reply comes: the round trip of the
  // network connection, measured as it opened. 0 for a local port.
  virtual int ReplyDelayMs() const { return 0; }
  // What the port was last opened on, kept after it closes.
  virtual PortInUse LastOpened() const { return {}; }
};
