#include "platform/port/network_port.h"

#include <poll.h>

#include <QNetworkProxy>
#include <QTcpSocket>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "link/network_port_texts.h"

namespace {

// "rate,parity,data bits,stop bits", as in "9600,N,8,1", in the option's codes;
// empty when any part is not a serial line's.
std::optional<ComPortSettings> ParseSettings(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (;;) {
    const std::size_t comma = text.find(',', from);
    std::string part = text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    part.erase(0, part.find_first_not_of(' '));
    part.erase(part.find_last_not_of(' ') + 1);
    parts.push_back(part);
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  if (parts.size() != 4) return std::nullopt;
  ComPortSettings s;
  const QString rate = QString::fromStdString(parts[0]);
  bool ok = false;
  const qlonglong r = rate.toLongLong(&ok);
  if (!ok || r <= 0 || r > 4000000) return std::nullopt;
  s.Rate = static_cast<uint32_t>(r);
  const std::string parity = QString::fromStdString(parts[1]).toUpper().toStdString();
  const std::string codes = "NOEMS";
  if (parity.size() != 1 || codes.find(parity[0]) == std::string::npos) return std::nullopt;
  s.Parity = static_cast<uint8_t>(codes.find(parity[0]) + 1);
  if (parts[2].size() != 1 || parts[2][0] < '5' || parts[2][0] > '8') return std::nullopt;
  s.DataBits = static_cast<uint8_t>(parts[2][0] - '0');
  if (parts[3] == "1") s.StopBits = 1;
  else if (parts[3] == "2") s.StopBits = 2;
  else if (parts[3] == "1.5") s.StopBits = 3;
  else return std::nullopt;
  return s;
}

std::string SettingsText(const ComPortSettings& s) {
  const char parity = s.Parity >= 1 && s.Parity <= 5 ? "NOEMS"[s.Parity - 1] : '?';
  const char* stop = s.StopBits == 2 ? "2" : s.StopBits == 3 ? "1.5" : s.StopBits == 1 ? "1" : "?";
  return std::to_string(s.Rate) + "," + parity + "," + std::to_string(s.DataBits) + "," + stop;
}

std::string Milliseconds(double ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", ms);
  return text;
}

}  // namespace

NetworkPort::NetworkPort(QObject* parent) : QObject(parent) {
  limit_.setSingleShot(true);
  connect(&limit_, &QTimer::timeout, this, [this] { LimitPassed(); });
}

NetworkPort::~NetworkPort() {
  onComm = nullptr;
  onError = nullptr;
  onNotice = nullptr;
  if (socket_) {
    socket_->disconnect(this);
    socket_->abort();
  }
}

void NetworkPort::SetCommPort(int number) { chosen_ = "COM" + std::to_string(number); }

void NetworkPort::SetCommPortName(const std::string& name) { chosen_ = name; }

void NetworkPort::SetSettings(const std::string& settings) { settingsText_ = settings; }

bool NetworkPort::Open() {
  if (open_) return true;
  std::string why;
  const auto parsed = ParseNetworkPortName(chosen_, why);
  if (!parsed) {
    lastError_ = why;
    return false;
  }
  const auto settings = ParseSettings(settingsText_);
  if (!settings) {
    lastError_ = BadLineSettingsText(chosen_, settingsText_);
    return false;
  }
  if (connectedName_ != chosen_) {
    Release();
    connectedName_ = chosen_;
    name_ = parsed;
  }
  settings_ = *settings;
  if (!failure_.empty()) {
    // The last try failed: try again behind the scenes and say why meanwhile.
    if (stage_ == Stage::Idle) Connect();
    lastError_ = failure_;
    return false;
  }
  if (stage_ == Stage::Ready && comPortRefused_ && settings_.Rate != runningRate_) {
    lastError_ = ComPortRefusedRateText(chosen_, static_cast<int>(settings_.Rate), static_cast<int>(runningRate_));
    return false;
  }
  open_ = true;
  ++opens_;
  held_.reset();
  waiting_.clear();
  raised_ = false;
  sentSinceDiscard_ = false;
  ++generation_;
  if (stage_ == Stage::Idle) {
    Connect();
  } else if (stage_ == Stage::Ready) {
    ApplySettings();
    if (!announced_) Announce();
  }
  return open_;
}

void NetworkPort::Close() {
  open_ = false;
  held_.reset();
  waiting_.clear();
  raised_ = false;
  sentSinceDiscard_ = false;
  ++generation_;
}

void NetworkPort::Release() {
  Close();
  DropSocket();
  limit_.stop();
  stage_ = Stage::Idle;
  failure_.clear();
  connectedName_.clear();
  name_.reset();
  comPortRefused_ = false;
}

void NetworkPort::DropSocket() {
  if (!socket_) return;
  // Its own signal may be running: it goes once the loop is back.
  QTcpSocket* socket = socket_.release();
  socket->disconnect(this);
  socket->abort();
  socket->deleteLater();
}

void NetworkPort::Connect() {
  DropSocket();
  telnet_ = Rfc2217Client();
  stage_ = Stage::Connecting;
  roundTripMs_ = -1;
  announced_ = false;
  comPortRefused_ = false;
  socket_ = std::make_unique<QTcpSocket>();
  QTcpSocket* socket = socket_.get();
  // The server is on the line's own network; a proxy of the desktop's is not for it.
  socket->setProxy(QNetworkProxy::NoProxy);
  // A name may stand for several addresses, tried in turn: the round trip is that of
  // the handshake that succeeded.
  connect(socket, &QAbstractSocket::stateChanged, this, [this](QAbstractSocket::SocketState state) {
    if (state == QAbstractSocket::ConnectingState) clock_.start();
  });
  connect(socket, &QAbstractSocket::connected, this, [this] { Connected(); });
  connect(socket, &QIODevice::readyRead, this, [this] {
    TakeArrivedBytes();
    RaiseIfThresholdReached();
  });
  connect(socket, &QAbstractSocket::errorOccurred, this, [this] { SocketFailed(); });
  connect(socket, &QAbstractSocket::disconnected, this, [this] { SocketFailed(); });
  limit_.start(kConnectLimitMs);
  socket->connectToHost(QString::fromStdString(name_->Host), static_cast<quint16>(name_->Port));
}

void NetworkPort::Connected() {
  roundTripMs_ = clock_.isValid() ? static_cast<double>(clock_.nsecsElapsed()) / 1e6 : 0;
  // A request is a few bytes: each goes out as it is written.
  socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
  if (!IsRfc2217()) {
    BecomeReady();
    return;
  }
  stage_ = Stage::Negotiating;
  limit_.start(kNegotiationLimitMs);
  std::vector<uint8_t> send;
  telnet_.Start(send);
  telnet_.SetLine(settings_, send);
  Write(send);
}

// False when the connection was dropped for what waits to be sent.
bool NetworkPort::Write(const std::vector<uint8_t>& bytes) {
  if (!socket_) return false;
  if (bytes.empty()) return true;
  if (socket_->bytesToWrite() + static_cast<qint64>(bytes.size()) > kLongestUnsent) {
    const uint64_t options = telnet_.OptionCommandsReceived();
    const int kib = static_cast<int>(kLongestUnsent / 1024);
    Fail(IsRfc2217() && options >= kOptionFlood ? OptionFloodBacklogText(connectedName_, kib, std::to_string(options))
                                                : SendBacklogText(connectedName_, kib));
    return false;
  }
  socket_->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  socket_->flush();  // to the system now rather than at the next event
  return true;
}

void NetworkPort::SocketFailed() {
  if (!socket_) return;
  const std::string name = connectedName_;
  switch (stage_) {
    case Stage::Connecting:
      switch (socket_->error()) {
        case QAbstractSocket::HostNotFoundError: return Fail(HostNotFoundText(name, name_->Host));
        case QAbstractSocket::ConnectionRefusedError: return Fail(ConnectionRefusedText(name));
        case QAbstractSocket::SocketTimeoutError: return Fail(ConnectTookTooLongText(name, kConnectLimitMs / 1000));
        default: return Fail(ConnectFailedText(name, socket_->errorString().toStdString()));
      }
    case Stage::Negotiating:
    case Stage::Ready:
      if (!open_ && stage_ == Stage::Ready) {
        // A kept connection that the server ended: the next open makes a new one.
        DropSocket();
        stage_ = Stage::Idle;
        return;
      }
      return Fail(lossEndsUse_ ? ConnectionLostEndedText(name) : ConnectionLostText(name));
    case Stage::Idle:
      return;
  }
}

void NetworkPort::LimitPassed() {
  switch (stage_) {
    case Stage::Connecting: return Fail(ConnectTookTooLongText(connectedName_, kConnectLimitMs / 1000));
    case Stage::Negotiating: return Fail(UnfinishedNegotiationText());
    case Stage::Ready:
      if (IsRfc2217() && telnet_.SettingsPending())
        Fail(SettingNotAcknowledgedText(connectedName_, SettingsText(telnet_.Asked()), kNegotiationLimitMs / 1000));
      return;
    case Stage::Idle: return;
  }
}

// Why the negotiation did not end in time, from what the server did meanwhile.
std::string NetworkPort::UnfinishedNegotiationText() const {
  const std::string& name = connectedName_;
  const int seconds = kNegotiationLimitMs / 1000;
  using A = Rfc2217Client::Agreement;
  const uint64_t options = telnet_.OptionCommandsReceived();
  if (options >= kOptionFlood) return OptionFloodText(name, seconds, std::to_string(options));
  if (telnet_.BytesReceived() == 0) return NeverNegotiatedText(name, seconds);
  if (telnet_.BinaryToServer() == A::Asked || telnet_.BinaryFromServer() == A::Asked)
    return BinaryUnansweredText(name, seconds);
  if (telnet_.ComPortOption() == A::Asked) return ComPortUnansweredText(name, seconds);
  return SettingNotAcknowledgedText(name, SettingsText(telnet_.Asked()), seconds);
}

void NetworkPort::Fail(const std::string& why) {
  DropSocket();
  limit_.stop();
  stage_ = Stage::Idle;
  failure_ = why;
  if (!open_) return;
  Close();
  lastError_ = why;
  // Reported from the loop, never inside a call of the link's; not once the port has
  // been opened again meanwhile.
  const quint64 opens = opens_;
  QMetaObject::invokeMethod(
      this,
      [this, opens, why] {
        if (opens == opens_ && !open_ && onError) onError(why);
      },
      Qt::QueuedConnection);
}

// What has arrived: through the Telnet side for rfc2217://. The line's data counts
// only while the port is open and the request it answers may have gone out; before,
// it is what the line said at the old settings or to a request long settled.
void NetworkPort::TakeArrivedBytes() {
  if (!socket_) return;
  const qint64 arrived = socket_->bytesAvailable();
  if (arrived <= 0) return;
  const QByteArray bytes = socket_->read(arrived);
  const bool taking = open_ && Passable();
  if (!IsRfc2217()) {
    if (taking) waiting_.append(bytes);
    return;
  }
  std::vector<uint8_t> data, send;
  telnet_.Receive(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()), data,
                  send);
  if (!Write(send)) return;
  if (taking) waiting_.append(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
  Progress();
}

void NetworkPort::Progress() {
  if (!socket_) return;
  const std::string& name = connectedName_;
  if (stage_ == Stage::Negotiating) {
    if (!telnet_.NegotiationDone()) return;
    if (telnet_.BinaryToServer() != Rfc2217Client::Agreement::Agreed ||
        telnet_.BinaryFromServer() != Rfc2217Client::Agreement::Agreed)
      return Fail(BinaryRefusedText(name));
    if (telnet_.ComPortOption() == Rfc2217Client::Agreement::Refused) {
      // The server's port runs at whatever it was set to: the rate of this open is
      // taken to be it, as a socket:// port takes the rate shown.
      comPortRefused_ = true;
      runningRate_ = settings_.Rate;
      return BecomeReady();
    }
    if (telnet_.SettingsPending()) return;
    if (!(telnet_.Acknowledged() == telnet_.Asked()))
      return Fail(SettingRefusedText(name, SettingsText(telnet_.Asked()), SettingsText(telnet_.Acknowledged())));
    return BecomeReady();
  }
  if (stage_ == Stage::Ready && limit_.isActive() && !telnet_.SettingsPending()) {
    limit_.stop();
    if (!(telnet_.Acknowledged() == telnet_.Asked()))
      return Fail(SettingRefusedText(name, SettingsText(telnet_.Asked()), SettingsText(telnet_.Acknowledged())));
    SendHeld();
  }
}

void NetworkPort::BecomeReady() {
  stage_ = Stage::Ready;
  limit_.stop();
  failure_.clear();
  if (!open_) return;  // a try behind the scenes: kept for the next open
  Announce();
  ApplySettings();  // settings changed by an open while it was being made
  SendHeld();
}

// An open on a kept connection: the server's port follows the settings where they
// changed, and requests wait for its acknowledgement.
void NetworkPort::ApplySettings() {
  if (!IsRfc2217() || comPortRefused_) return;
  if (telnet_.Asked() == settings_) return;
  std::vector<uint8_t> send;
  telnet_.SetLine(settings_, send);
  if (Write(send)) limit_.start(kNegotiationLimitMs);
}

void NetworkPort::Announce() {
  announced_ = true;
  const std::string text = comPortRefused_
                               ? ComPortRefusedGoingOnText(connectedName_, static_cast<int>(runningRate_))
                               : ConnectedText(connectedName_, Milliseconds(roundTripMs_));
  QMetaObject::invokeMethod(
      this,
      [this, text] {
        if (open_ && onNotice) onNotice(text);
      },
      Qt::QueuedConnection);
}

bool NetworkPort::Passable() const { return stage_ == Stage::Ready && !(IsRfc2217() && telnet_.SettingsPending()); }

void NetworkPort::SendHeld() {
  if (!held_ || !Passable()) return;
  const std::vector<uint8_t> request = std::move(*held_);
  held_.reset();
  Send(request);
}

void NetworkPort::Send(const std::vector<uint8_t>& bytes) {
  if (!IsRfc2217()) {
    Write(bytes);
    return;
  }
  std::vector<uint8_t> send;
  telnet_.Purge(send);
  Rfc2217Client::AppendData(bytes, send);
  Write(send);
}

bool NetworkPort::Output(const std::vector<uint8_t>& bytes) {
  if (!open_) {
    lastError_ = NotConnectedText(chosen_);
    return false;
  }
  // Input from before the request goes now, here and, through the purge that goes
  // ahead of the request, at the server.
  DropAllInput(false);
  if (Passable()) {
    Send(bytes);
  } else {
    held_ = bytes;
  }
  sentSinceDiscard_ = true;
  return true;
}

int NetworkPort::InBufferCount() {
  TakeArrivedBytes();
  return static_cast<int>(std::min<qsizetype>(waiting_.size(), 1 << 30));
}

void NetworkPort::DiscardInput() {
  if (sentSinceDiscard_) {
    // The old input went just before the request; whatever is here now is the reply.
    sentSinceDiscard_ = false;
    raised_ = false;
    ++generation_;
    return;
  }
  DropAllInput(true);
}

void NetworkPort::DropAllInput(bool purge) {
  TakeArrivedBytes();
  waiting_.clear();
  raised_ = false;
  ++generation_;
  if (purge && open_ && IsRfc2217() && Passable()) {
    std::vector<uint8_t> send;
    telnet_.Purge(send);
    Write(send);
  }
}

std::vector<uint8_t> NetworkPort::Input() {
  TakeArrivedBytes();
  std::vector<uint8_t> bytes(waiting_.begin(), waiting_.end());
  waiting_.clear();
  raised_ = false;
  return bytes;
}

std::vector<uint8_t> NetworkPort::PeekInput() {
  TakeArrivedBytes();
  return {waiting_.begin(), waiting_.end()};
}

void NetworkPort::SetRThreshold(int count) {
  threshold_ = std::max(count, 0);
  raised_ = false;
  ++generation_;
  RaiseIfThresholdReached();
}

int NetworkPort::ReplyDelayMs() const {
  if (!open_ || roundTripMs_ < 0) return 0;
  return std::min(static_cast<int>(std::ceil(roundTripMs_)), kLongestAllowanceMs);
}

// As QtSerialPort's: once each time the waiting bytes reach the threshold, queued, and
// stale after a discard or a new threshold.
void NetworkPort::RaiseIfThresholdReached() {
  if (!open_ || threshold_ <= 0 || raised_ || waiting_.size() < threshold_) return;
  raised_ = true;
  const quint64 generation = generation_;
  QMetaObject::invokeMethod(this, [this, generation] { DeliverComm(generation); }, Qt::QueuedConnection);
}

void NetworkPort::DeliverComm(quint64 generation) {
  if (generation != generation_ || !onComm) return;
  onComm();
}

bool NetworkPort::TakeDueReceiveEvent() {
  if (!open_ || threshold_ <= 0 || !socket_) return false;
  // The socket reads the system's buffer only when its notifier has been served.
  pollfd ready{static_cast<int>(socket_->socketDescriptor()), POLLIN, 0};
  if (ready.fd >= 0 && ::poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN)) socket_->waitForReadyRead(0);
  TakeArrivedBytes();
  if (waiting_.size() < threshold_) return false;
  raised_ = true;
  ++generation_;
  return true;
}
