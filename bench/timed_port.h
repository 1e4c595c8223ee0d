#pragma once
#include <functional>

#include "link/serial_port.h"

// The tool's serial port, passed through, with the time of the latest write and
// of the latest discard of waiting input (CLOCK_MONOTONIC ns), so that a reply
// the tool never saw can be placed before or after the send step's discard.
class TimedPort : public SerialPort {
 public:
  explicit TimedPort(SerialPort& inner) : inner_(inner) {}

  double LastOutputNs() const { return lastOutputNs_; }
  // Called after each read of the waiting bytes: the receive step reads them once,
  // whether the port's event or a timer step that found the reply in ran it.
  std::function<void()> onInput;
  double LastDiscardNs() const { return lastDiscardNs_; }

  void SetCommPort(int number) override { inner_.SetCommPort(number); }
  void SetCommPortName(const std::string& device) override { inner_.SetCommPortName(device); }
  void SetSettings(const std::string& settings) override { inner_.SetSettings(settings); }
  void SetInputModeBinary() override { inner_.SetInputModeBinary(); }
  bool PortOpen() const override { return inner_.PortOpen(); }
  bool Open() override { return inner_.Open(); }
  void Close() override { inner_.Close(); }
  std::string LastError() const override { return inner_.LastError(); }
  bool Output(const std::vector<uint8_t>& bytes) override;
  int InBufferCount() override { return inner_.InBufferCount(); }
  void DiscardInput() override;
  std::vector<uint8_t> Input() override {
    auto bytes = inner_.Input();
    if (onInput) onInput();
    return bytes;
  }
  std::vector<uint8_t> PeekInput() override { return inner_.PeekInput(); }
  void SetRThreshold(int count) override { inner_.SetRThreshold(count); }
  bool OpenPending() const override { return inner_.OpenPending(); }
  int ReplyDelayMs() const override { return inner_.ReplyDelayMs(); }

 private:
  SerialPort& inner_;
  double lastOutputNs_ = -1;
  double lastDiscardNs_ = -1;
};
