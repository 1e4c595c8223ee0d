#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "link/serial_port.h"

// A port that takes what the link writes and sends it nowhere: params --dry-run
// builds its write through the same builder and send step as a real write and shows
// what would have gone on the line.
class CapturePort : public SerialPort {
 public:
  std::vector<uint8_t> written;

  void SetCommPort(int) override {}
  void SetCommPortName(const std::string&) override {}
  void SetSettings(const std::string&) override {}
  void SetInputModeBinary() override {}
  bool PortOpen() const override { return true; }
  bool Open() override { return true; }
  void Close() override {}
  std::string LastError() const override { return {}; }
  bool Output(const std::vector<uint8_t>& bytes) override {
    written = bytes;
    return true;
  }
  int InBufferCount() override { return 0; }
  void DiscardInput() override {}
  std::vector<uint8_t> Input() override { return {}; }
  std::vector<uint8_t> PeekInput() override { return {}; }
  void SetRThreshold(int) override {}
};
