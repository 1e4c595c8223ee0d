#pragma once
#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QThread>
#include <functional>
#include <memory>
#include <string>

#include "link/serial_port.h"
#include "platform/port/network_port.h"

// The window's Comm1 over QSerialPort. Its receive event and its failures reach
// the logic through the two callbacks, on the window's thread, always from the
// event loop and never from inside a call the logic made. A port named for the
// network ("socket://HOST:PORT", "rfc2217://HOST:PORT", typed or through
// KORVEX88_COMn) opens a NetworkPort instead, and every call goes to it while it
// is the port in use.
class QtSerialPort : public QObject, public SerialPort {
  Q_OBJECT

 public:
  explicit QtSerialPort(QObject* parent = nullptr);
  ~QtSerialPort() override;

  std::function<void()> onComm;                     // waiting bytes reached RThreshold
  std::function<void(const std::string&)> onError;  // the open port failed and was closed
  std::function<void(const std::string&)> onNotice; // a network port connected, with its round trip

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
  std::vector<uint8_t> PeekInput() override;
  void SetRThreshold(int count) override;
  bool OpenPending() const override;
  int ReplyDelayMs() const override;
  PortInUse LastOpened() const override { return lastOpened_; }

  // True when the waiting bytes have reached the threshold and their receive event
  // has not run yet, taking in what the system holds for the port first. The caller
  // then runs the receive step itself, at once, and the event already queued for
  // these bytes is dropped. The window asks before each of its timer steps, so that
  // a reply that came while the window's thread was held up is taken before the
  // time-out or the next send that would count it lost or discard it.
  bool TakeDueReceiveEvent();
  // Whether a port that fails ends what it was opened for (korvex88-cli's one
  // command): its text then promises no next command. By default the window's next
  // command opens it again.
  void SetLossEndsUse(bool ends);

  // Names of the serial devices present on this machine (such as "ttyUSB0"), sorted.
  // Listing goes through udev and takes some 15 ms of a core.
  static std::vector<std::string> ListDevices();
  // Lists the devices on a second thread and hands the names to `listed` on the
  // window's thread, from the event loop. Once per port object.
  void ListDevicesInBackground(std::function<void(std::vector<std::string>)> listed);

  // The device path the next open uses: COMn by number (KORVEX88_COMn or
  // /dev/ttyS(n-1)), a listed name under /dev, or a typed path or network port
  // name as it stands.
  QString DevicePath() const;
  // The same for a port chosen by number (1..4) or by name (number 0).
  static QString PathFor(int commPort, const QString& deviceName);

 private:
  void TakeArrivedBytes();
  void DropAllInput();
  void RaiseIfThresholdReached();
  void DeliverComm(quint64 generation);
  void PortFailed(QSerialPort::SerialPortError error);
  bool OpenNetworkPort(const QString& name);

  QSerialPort port_;
  int commPort_ = 1;        // 1..4, used when deviceName_ is empty
  QString deviceName_;      // a device chosen by name or typed
  QString openPath_;        // the device the open port is on
  QString settings_ = QStringLiteral("9600,N,8,1");
  QByteArray waiting_;      // received bytes not yet taken by Input
  int threshold_ = 0;       // 0: no receive event
  bool raised_ = false;     // the event for the current threshold has been raised
  quint64 generation_ = 0;  // bumped by each discard and threshold, so stale events drop
  bool sentSinceDiscard_ = false;  // a request went out, its old input already dropped
  std::unique_ptr<QThread> lister_;  // ListDevicesInBackground's thread
  bool inCall_ = false;     // inside Open or Output: failures go to the caller
  bool lossEndsUse_ = false;
  std::string lastError_;
  PortInUse lastOpened_;
  void NoteOpened();
  std::unique_ptr<NetworkPort> network_;  // while a network port is the one in use
};
