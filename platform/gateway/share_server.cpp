/*
 * Puts TCP clients' own Modbus frames onto the shared line. Each client's bytes are gathered until
 * they form a whole RTU or ASCII frame, or until the client falls silent for kPauseMs, and are
 * then handed to the queue callback as one SharedRequest. A client has at most one request on the
 * line; Done writes the reply back, clears busy and sends any bytes that arrived meanwhile.
 * waiting_ maps request ids to sockets, holding null for a socket that disconnected.
 */
#include "platform/gateway/share_server.h"

#include <QHostAddress>
#include <QTcpSocket>

#include "frame/crc16.h"

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Whether the bytes are one whole frame already: an RTU frame whose CRC holds, or an
// ASCII frame up to its CR LF.
bool WholeFrame(const QByteArray& b) {
  if (b.isEmpty()) return false;
  if (b[0] == ':') return b.endsWith("\r\n");
  // An RTU frame needs at least an address, a function code and two CRC bytes.
  if (b.size() < 4) return false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(b.constData());
  const uint16_t crc = Crc16(bytes, static_cast<std::size_t>(b.size() - 2));
  // The CRC travels low byte first: 0x1234 is sent as 0x34 then 0x12.
  return bytes[b.size() - 2] == (crc & 0xFF) && bytes[b.size() - 1] == (crc >> 8);
}

}  // namespace

ShareServer::ShareServer(const GatewayConfig& config, std::function<bool(const SharedRequest&)> queue,
                         QObject* parent)
    : QObject(parent), config_(config), queue_(std::move(queue)) {
  connect(&server_, &QTcpServer::newConnection, this, [this] {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      // Past kMostClients, a new connection is aborted at once.
      if (clients_.size() >= static_cast<std::size_t>(kMostClients)) {
        socket->abort();
        socket->deleteLater();
        continue;
      }
      Client& c = clients_[socket];
      c.socket = socket;
      // The timer is parented to the socket, so it goes when the socket is deleted.
      c.pause = new QTimer(socket);
      c.pause->setSingleShot(true);
      c.pause->setInterval(kPauseMs);
      connect(c.pause, &QTimer::timeout, this, [this, socket] { Send(socket); });
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Take(socket); });
      connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        clients_.erase(socket);
        // The entry is nulled rather than erased, so Done still finds the id and drops the reply.
        for (auto& [id, s] : waiting_)
          if (s == socket) s = nullptr;
        socket->deleteLater();
      });
    }
  });
}

bool ShareServer::Start(std::string& error) {
  const GatewayListen& at = *config_.share;
  if (!server_.listen(QHostAddress(QString::fromStdString(at.address)), static_cast<quint16>(at.port))) {
    error = "share " + at.address + ":" + std::to_string(at.port) + ": " + server_.errorString().toStdString();
    return false;
  }
  return true;
}

int ShareServer::RateOf(int station) const {
  for (const GatewayModule& m : config_.modules)
    if (m.address == station) return m.rateIndex;
  // An unknown station uses the first module's rate, or index 3 when no module is configured.
  return config_.modules.empty() ? 3 : config_.modules.front().rateIndex;
}

void ShareServer::Take(QTcpSocket* socket) {
  const auto it = clients_.find(socket);
  if (it == clients_.end()) return;
  Client& c = it->second;
  c.buffer += socket->readAll();
  // An overlong buffer aborts the connection; its disconnected handler then removes the client.
  if (c.buffer.size() > kLongestFrame) {
    socket->abort();
    return;
  }
  // While busy, bytes only accumulate; Done resumes them.
  if (c.busy) return;
  if (WholeFrame(c.buffer)) return Send(socket);
  // Each partial chunk restarts the single-shot timer, so the frame is sent after kPauseMs of
  // silence.
  c.pause->start();
}

// The client's bytes as one frame, onto the line in turn.
void ShareServer::Send(QTcpSocket* socket) {
  const auto it = clients_.find(socket);
  if (it == clients_.end()) return;
  Client& c = it->second;
  c.pause->stop();
  if (c.busy || c.buffer.isEmpty()) return;
  SharedRequest r;
  r.Id = next_++;
  r.Wire.assign(c.buffer.begin(), c.buffer.end());
  r.Ascii = c.buffer[0] == ':';
  // RTU carries the station in its first byte; ASCII carries two hex digits after ':', so ":0A"
  // gives 10, and bad digits give -1.
  int station = static_cast<uint8_t>(c.buffer[0]);
  if (r.Ascii) {
    const int hi = c.buffer.size() > 2 ? HexDigit(c.buffer[1]) : -1;
    const int lo = c.buffer.size() > 2 ? HexDigit(c.buffer[2]) : -1;
    station = hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
  }
  r.RateIndex = RateOf(station);
  c.buffer.clear();
  // A line whose queue is full drops the frame, as a busy line loses one: the client's
  // own time-out tells it.
  if (!queue_(r)) return;
  c.busy = true;
  waiting_[r.Id] = socket;
}

void ShareServer::Done(const SharedOutcome& o) {
  const auto it = waiting_.find(o.Id);
  if (it == waiting_.end()) return;
  QTcpSocket* socket = it->second;
  waiting_.erase(it);
  const auto ci = socket ? clients_.find(socket) : clients_.end();
  if (ci == clients_.end()) return;
  // An empty reply writes nothing, and the client's own time-out tells it.
  if (!o.Reply.empty()) socket->write(reinterpret_cast<const char*>(o.Reply.data()), static_cast<qint64>(o.Reply.size()));
  ci->second.busy = false;
  // Bytes that arrived while busy are sent now.
  if (!ci->second.buffer.isEmpty()) Take(socket);
}
