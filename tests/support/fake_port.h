#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "link/serial_port.h"

// A serial port in memory: records what the link does with it. A test puts the
// module's answer into `waiting` and calls the receive handler itself.
class FakePort : public SerialPort {
 public:
  // What the link chose
  int commPort = 0;
  std::string commPortName;
  std::string settings;
  bool binary = false;
  int threshold = 0;

  // State and history
  bool open = false;
  std::string openSettings;  // the settings the port was last opened with: the line's rate
  PortInUse lastOpened;
  int opens = 0;
  int closes = 0;
  int discards = 0;
  std::vector<std::vector<uint8_t>> written;  // one entry per Output
  std::vector<uint8_t> waiting;               // bytes the "line" has delivered

  // Called with the operation's name ("open", "close", "output", "discard",
  // "threshold") as the link uses the port, so a test can see their order.
  std::function<void(const std::string&)> onCall;
  void Note(const char* what) {
    if (onCall) onCall(what);
  }

  // Failure injection
  bool refuseOpen = false;
  bool refuseWrite = false;
  std::string error = "无法打开串口 /dev/fake: 没有这个设备";

  void SetCommPort(int number) override {
    commPort = number;
    commPortName.clear();
  }
  void SetCommPortName(const std::string& device) override {
    commPort = 0;
    commPortName = device;
  }
  void SetSettings(const std::string& s) override { settings = s; }
  void SetInputModeBinary() override { binary = true; }
  bool PortOpen() const override { return open; }
  bool Open() override {
    Note("open");
    if (refuseOpen) return false;
    open = true;
    openSettings = settings;
    lastOpened = {true, commPort, commPortName, settings};
    ++opens;
    return true;
  }
  void Close() override {
    Note("close");
    open = false;
    ++closes;
  }
  std::string LastError() const override { return error; }
  bool Output(const std::vector<uint8_t>& bytes) override {
    Note("output");
    if (refuseWrite) return false;
    written.push_back(bytes);
    return true;
  }
  // Bytes that "arrive" between the count and the read: the count reports fewer.
  int countSkew = 0;
  int InBufferCount() override {
    const int n = static_cast<int>(waiting.size()) - countSkew;
    return n < 0 ? 0 : n;
  }
  void DiscardInput() override {
    Note("discard");
    waiting.clear();
    ++discards;
  }
  std::vector<uint8_t> Input() override {
    std::vector<uint8_t> bytes;
    bytes.swap(waiting);
    return bytes;
  }
  std::vector<uint8_t> PeekInput() override { return waiting; }
  PortInUse LastOpened() const override { return lastOpened; }
  void SetRThreshold(int count) override {
    Note("threshold");
    threshold = count;
  }

  const std::vector<uint8_t>& last() const { return written.back(); }
};
