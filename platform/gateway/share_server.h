#pragma once
#include <QByteArray>
#include <QObject>
#include <QTcpServer>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <map>

#include "gateway/gateway_config.h"
#include "link/module_poll.h"

class QTcpSocket;

// korvex88-gateway's shared line: a TCP port that speaks the line's own bytes, as a
// network serial server's raw port does, so that the desktop tool or korvex88-cli
// reach the line through `socket://GATEWAY:PORT` while the gateway polls it. Each
// frame a client writes (RTU or ASCII, told by its first byte) goes on the line in turn
// with the gateway's own requests, at the rate of the module it is for (a station no
// module of the configuration has: the first module's rate), and what comes back goes
// to that client alone. A frame is taken once its check holds (RTU: its CRC; ASCII: up
// to CR LF) or its writer has paused; one longer than any frame of the line closes its
// connection.
class ShareServer : public QObject {
  Q_OBJECT

 public:
  static constexpr int kLongestFrame = 600;
  static constexpr int kPauseMs = 20;
  static constexpr int kMostClients = 8;

  // `queue` puts a request into the poll; false when it is full.
  ShareServer(const GatewayConfig& config, std::function<bool(const SharedRequest&)> queue, QObject* parent = nullptr);

  bool Start(std::string& error);
  quint16 Port() const { return server_.serverPort(); }

  bool Owns(uint64_t id) const { return waiting_.count(id) != 0; }
  void Done(const SharedOutcome& outcome);
  static constexpr uint64_t kFirstId = uint64_t{1} << 61;

 private:
  struct Client {
    QTcpSocket* socket = nullptr;
    QTimer* pause = nullptr;
    QByteArray buffer;
    bool busy = false;  // its frame is on its way: what it writes meanwhile waits
  };

  void Take(QTcpSocket* socket);
  void Send(QTcpSocket* socket);
  int RateOf(int station) const;

  GatewayConfig config_;
  std::function<bool(const SharedRequest&)> queue_;
  QTcpServer server_;
  std::map<QTcpSocket*, Client> clients_;
  std::map<uint64_t, QTcpSocket*> waiting_;
  uint64_t next_ = kFirstId;
};
