#pragma once
#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "link/network_port_name.h"
#include "link/rfc2217_client.h"
#include "link/serial_port.h"

class QTcpSocket;

// Comm1 behind a network serial server, over one TCP connection (QTcpSocket):
// "socket://HOST:PORT" carries the line's bytes as they are; "rfc2217://HOST:PORT"
// speaks Telnet with the com port option (Rfc2217Client) and sets the server's port
// from the settings as a local port is set.
//
// Nothing here waits. Open starts the connection and returns at once; what the link
// writes before the connection is made, negotiated and its settings acknowledged is
// held (the latest request only: an earlier one has had its time-out) and goes out
// then. A connection that cannot be made, that the server never negotiates within
// kNegotiationLimitMs, or that is lost while open, closes the port and is reported
// through onError, from the event loop; from then on Open says why and returns false
// while it tries again in the background, and opens once a try has succeeded.
//
// Close keeps the connection for the next Open to the same name, which then only
// sets the line again where the settings changed: a wide scan's change of rate costs
// one acknowledgement, not a new connection (and ser2net resets a connection made
// while it still closes the last one). Choosing another port ends it.
class NetworkPort : public QObject, public SerialPort {
  Q_OBJECT

 public:
  static constexpr int kConnectLimitMs = 5000;
  static constexpr int kNegotiationLimitMs = 3000;  // also for a setting's acknowledgement
  static constexpr int kLongestAllowanceMs = 2000;
  // What may wait to be sent: a request is a few hundred bytes at most and the
  // negotiation less. A server that reads nothing while it sends (each option request
  // it floods is answered) would have it grow without end: past this the connection
  // is dropped.
  static constexpr qint64 kLongestUnsent = 64 * 1024;
  // More option requests than any server's negotiation takes: a flood.
  static constexpr uint64_t kOptionFlood = 1000;

  explicit NetworkPort(QObject* parent = nullptr);
  ~NetworkPort() override;

  std::function<void()> onComm;                       // waiting bytes reached RThreshold
  std::function<void(const std::string&)> onError;    // the open port failed and was closed
  std::function<void(const std::string&)> onNotice;   // connected, with the round trip

  void SetCommPort(int number) override;
  void SetCommPortName(const std::string& name) override;
  void SetSettings(const std::string& settings) override;
  void SetInputModeBinary() override {}
  bool PortOpen() const override { return open_; }
  bool Open() override;
  void Close() override;
  std::string LastError() const override { return lastError_; }
  bool Output(const std::vector<uint8_t>& bytes) override;
  int InBufferCount() override;
  void DiscardInput() override;
  std::vector<uint8_t> Input() override;
  std::vector<uint8_t> PeekInput() override;
  void SetRThreshold(int count) override;
  bool OpenPending() const override { return open_ && !Passable(); }
  int ReplyDelayMs() const override;

  // As QtSerialPort::TakeDueReceiveEvent: what the system holds is taken in first.
  bool TakeDueReceiveEvent();
  // Ends the connection, kept or under way, and forgets a failed one.
  void Release();
  // Whether a lost connection ends what the port was opened for (korvex88-cli's one
  // command), so that its text promises no next command; by default the window's next
  // command connects again.
  void SetLossEndsUse(bool ends) { lossEndsUse_ = ends; }

 private:
  enum class Stage { Idle, Connecting, Negotiating, Ready };

  void Connect();
  void DropSocket();
  bool Write(const std::vector<uint8_t>& bytes);
  std::string UnfinishedNegotiationText() const;
  void Connected();
  void SocketFailed();
  void LimitPassed();
  void TakeArrivedBytes();
  void Progress();
  void BecomeReady();
  void ApplySettings();
  void SendHeld();
  void Send(const std::vector<uint8_t>& bytes);
  void DropAllInput(bool purge);
  void Fail(const std::string& why);
  void Announce();
  void RaiseIfThresholdReached();
  void DeliverComm(quint64 generation);
  bool Passable() const;
  bool IsRfc2217() const { return name_ && name_->Kind == NetworkPortKind::Rfc2217; }

  // The choice
  std::string chosen_;  // the name the next open uses
  std::string settingsText_ = "9600,N,8,1";
  ComPortSettings settings_;

  // The connection
  Stage stage_ = Stage::Idle;
  std::string connectedName_;             // the name the connection is for
  std::optional<NetworkPortName> name_;   // its parts
  std::unique_ptr<QTcpSocket> socket_;
  Rfc2217Client telnet_;
  QTimer limit_;                          // the bound on connecting, negotiating, acknowledging
  QElapsedTimer clock_;
  double handshakeMs_ = -1;
  double roundTripMs_ = -1;
  bool announced_ = false;                // the round trip has been shown for this connection
  bool comPortRefused_ = false;           // rfc2217:// going on as socket://
  uint32_t runningRate_ = 0;              // the rate it went on at then
  std::string failure_;                   // why the last try failed; empty once one succeeds
  bool lossEndsUse_ = false;

  // The link's port
  bool open_ = false;
  quint64 opens_ = 0;  // counts the opens, so that a failure reported late is dropped
  std::optional<std::vector<uint8_t>> held_;  // a request waiting for the connection
  QByteArray waiting_;
  int threshold_ = 0;
  bool raised_ = false;
  quint64 generation_ = 0;
  bool sentSinceDiscard_ = false;
  std::string lastError_;
};
