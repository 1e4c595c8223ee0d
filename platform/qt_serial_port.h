#pragma once
#include <QObject>
#include <functional>
#include <string>

#include "link/serial_port.h"

// The window's Comm1 over QSerialPort. Its receive event and its failures reach
// the logic through the two callbacks, on the window's thread.
class QtSerialPort : public QObject, public SerialPort {
  Q_OBJECT

 public:
  explicit QtSerialPort(QObject* parent = nullptr);
  ~QtSerialPort() override;

  std::function<void()> onComm;                     // waiting bytes reached RThreshold
  std::function<void(const std::string&)> onError;  // the open port failed and was closed

  void SetCommPort(int number) override;
  void SetCommPortName(const std::string& device) override;
  void SetSettings(const std::string& settings) override;
  void SetInputModeBinary() override;
  bool PortOpen() const override;
  bool Open() override;
  void Close() override;
  std::string LastError() const override;
  bool Output(const std::vector<uint8_t>& bytes) override;
  int InBufferCount() override;
  void DiscardInput() override;
  std::vector<uint8_t> Input() override;
  void SetRThreshold(int count) override;
  std::vector<std::string> AvailableDevices() override;
};
