#include "platform/gateway/modbus_tcp_server.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <modbus/modbus.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "gateway/modbus_map.h"

namespace {

// A request begun is read whole within this long, else its connection is closed: the
// loop never waits longer on one client.
constexpr uint32_t kByteTimeoutUs = 100000;

}  // namespace

ModbusTcpServer::ModbusTcpServer(const GatewayConfig& config, const ModuleImages& images, ModulePoll& poll,
                                 QObject* parent)
    : QObject(parent), config_(config), images_(images), poll_(poll) {}

ModbusTcpServer::~ModbusTcpServer() {
  for (auto& [fd, client] : clients_) {
    delete client.readable;
    ::close(fd);
  }
  clients_.clear();
  delete accept_;
  if (listenFd_ >= 0) ::close(listenFd_);
  if (map_) modbus_mapping_free(map_);
  if (ctx_) modbus_free(ctx_);
}

bool ModbusTcpServer::Start(std::string& error) {
  const GatewayListen& at = config_.modbusTcp->listen;
  const std::string service = std::to_string(at.port);
  ctx_ = modbus_new_tcp_pi(at.address.c_str(), service.c_str());
  map_ = modbus_mapping_new_start_address(0, kModbusCoils, 0, kModbusDiscreteInputs, 0, kModbusHoldingRegisters, 0,
                                          kModbusInputRegisters);
  if (!ctx_ || !map_) {
    error = std::string("modbus: ") + modbus_strerror(errno);
    return false;
  }
  modbus_set_byte_timeout(ctx_, 0, kByteTimeoutUs);
  modbus_set_indication_timeout(ctx_, 0, kByteTimeoutUs);
  listenFd_ = modbus_tcp_pi_listen(ctx_, kMostClients);
  if (listenFd_ < 0) {
    error = "Modbus TCP " + at.address + ":" + service + ": " + modbus_strerror(errno);
    return false;
  }
  ::fcntl(listenFd_, F_SETFD, FD_CLOEXEC);
  accept_ = new QSocketNotifier(listenFd_, QSocketNotifier::Read, this);
  connect(accept_, &QSocketNotifier::activated, this, [this] { Accept(); });
  return true;
}

void ModbusTcpServer::Accept() {
  int s = listenFd_;
  const int fd = modbus_tcp_pi_accept(ctx_, &s);
  if (fd < 0) return;
  if (clients_.size() >= static_cast<std::size_t>(kMostClients)) {
    ::close(fd);
    return;
  }
  // A client that does not read its answers makes a write fail, not the loop wait.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  Client& c = clients_[fd];
  c.readable = new QSocketNotifier(fd, QSocketNotifier::Read, this);
  connect(c.readable, &QSocketNotifier::activated, this, [this, fd] { Serve(fd); });
}

void ModbusTcpServer::Close(int fd) {
  const auto it = clients_.find(fd);
  if (it == clients_.end()) return;
  it->second.readable->setEnabled(false);
  it->second.readable->deleteLater();
  clients_.erase(it);
  ::close(fd);
  // Writes still on their way are carried out; their answers have nowhere to go.
  for (auto& [id, w] : writes_)
    if (w.fd == fd) w.fd = -1;
}

// The module's tables into the map libmodbus answers from; false when they are not all known.
bool ModbusTcpServer::Fill(int unit) {
  const PolledState* s = poll_.StateOf(unit);
  if (!s || !s->Online) return false;
  const ModuleImage* image = images_.Find({unit, s->Module.Ascii});
  if (!image) return false;
  const auto t = TablesOf(*image);
  if (!t) return false;
  std::memcpy(map_->tab_bits, t->coils.data(), t->coils.size());
  std::memcpy(map_->tab_input_bits, t->discrete.data(), t->discrete.size());
  std::copy(t->input.begin(), t->input.end(), map_->tab_input_registers);
  std::copy(t->holding.begin(), t->holding.end(), map_->tab_registers);
  return true;
}

void ModbusTcpServer::Answer(int fd, const std::vector<uint8_t>& query, int length) {
  modbus_set_socket(ctx_, fd);
  if (modbus_reply(ctx_, query.data(), length, map_) < 0) Close(fd);
}

void ModbusTcpServer::Exception(int fd, const std::vector<uint8_t>& query, int code) {
  modbus_set_socket(ctx_, fd);
  if (modbus_reply_exception(ctx_, query.data(), static_cast<unsigned>(code)) < 0) Close(fd);
}

void ModbusTcpServer::Serve(int fd) {
  std::vector<uint8_t> q(MODBUS_TCP_MAX_ADU_LENGTH);
  modbus_set_socket(ctx_, fd);
  const int n = modbus_receive(ctx_, q.data());
  // The client has gone, or sent what is no request (a bad header, a length that does
  // not hold, half a request): the connection ends.
  if (n <= 0) return Close(fd);
  q.resize(static_cast<std::size_t>(n));
  const int header = modbus_get_header_length(ctx_);  // the MBAP header, the unit id its last byte
  const ModbusAction action = DecideModbus(q.data(), n, header, [this](int unit) {
    for (const GatewayModule& m : config_.modules)
      if (m.address == unit) return true;
    return false;
  });
  const int unit = action.unit;
  switch (action.kind) {
    case ModbusAction::Kind::Close: return Close(fd);
    case ModbusAction::Kind::Exception:
      if (action.drain > 0) {
        // The rest of a request of a function libmodbus does not know, as its header says.
        std::vector<uint8_t> rest(static_cast<std::size_t>(action.drain));
        if (::recv(fd, rest.data(), rest.size(), MSG_DONTWAIT) != static_cast<ssize_t>(rest.size())) return Close(fd);
      }
      return Exception(fd, q, action.exception);
    case ModbusAction::Kind::Read:
      // libmodbus answers an address outside the map, or a count past the protocol's, itself.
      if (!Fill(unit)) return Exception(fd, q, MODBUS_EXCEPTION_GATEWAY_TARGET);
      return Answer(fd, q, n);
    case ModbusAction::Kind::WriteCoils: break;
  }
  const std::vector<std::pair<int, bool>>& coils = action.coils;
  const PolledState* s = poll_.StateOf(unit);
  if (!s || !s->Online) return Exception(fd, q, MODBUS_EXCEPTION_GATEWAY_TARGET);
  if (poll_.Queued() + coils.size() > ModulePoll::kMostQueued) return Exception(fd, q, MODBUS_EXCEPTION_SLAVE_OR_SERVER_BUSY);

  const uint64_t write = nextWrite_++;
  PendingWrite& w = writes_[write];
  w.fd = fd;
  w.query = q;
  w.left = static_cast<int>(coils.size());
  Client& c = clients_[fd];
  if (++c.pending >= kMostPending) c.readable->setEnabled(false);
  for (const auto& [coil, on] : coils) {
    std::optional<ModuleCommand> command = CoilCommand(unit, coil, on);
    command->Id = nextCommand_++;
    commands_[command->Id] = write;
    // A refusal comes back through CommandDone at once.
    poll_.Queue(*command);
  }
}

void ModbusTcpServer::CommandDone(const CommandOutcome& o) {
  const auto it = commands_.find(o.Id);
  if (it == commands_.end()) return;
  const uint64_t write = it->second;
  commands_.erase(it);
  const auto wi = writes_.find(write);
  if (wi == writes_.end()) return;
  PendingWrite& w = wi->second;
  if (!o.Ok && !w.failed) {
    w.failed = true;
    // A module that refused the write has failed it; one that did not answer is a target
    // that failed to respond.
    w.exception = o.Error == "exception" ? MODBUS_EXCEPTION_SLAVE_OR_SERVER_FAILURE : MODBUS_EXCEPTION_GATEWAY_TARGET;
  }
  if (--w.left > 0) return;
  const PendingWrite done = w;
  writes_.erase(wi);
  if (done.fd < 0 || !clients_.count(done.fd)) return;
  Release(done.fd);
  if (done.failed) return Exception(done.fd, done.query, done.exception);
  // The echo of the write as Modbus gives it: the map's coils are the module's by the
  // next read, not from here.
  const int unit = done.query[modbus_get_header_length(ctx_) - 1];
  Fill(unit);
  Answer(done.fd, done.query, static_cast<int>(done.query.size()));
}

void ModbusTcpServer::Release(int fd) {
  Client& c = clients_[fd];
  if (--c.pending < kMostPending) c.readable->setEnabled(true);
}
