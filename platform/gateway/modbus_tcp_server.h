#pragma once
#include <QObject>
#include <QSocketNotifier>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "gateway/gateway_config.h"
#include "link/module_images.h"
#include "link/module_poll.h"

struct _modbus;
struct _modbus_mapping_t;

// korvex88-gateway's Modbus TCP server through libmodbus, on the program's one event
// loop: a socket notifier a connection. Each module of the line is the unit whose id is
// its station address, with the standard map of gateway/modbus_map.h. Reads are
// answered at once from the poll's images (0x0B while the module does not answer or is
// not wholly read yet); coil writes go into the poll as the module's own writes, in
// arrival order, and are answered after the module's echo (0x0B at its time-out). A unit
// id that is no module of the line gets 0x0A, an address outside the map 0x02, another
// function 0x01; a request libmodbus cannot read as one (a bad MBAP header, a length
// that does not hold) closes the connection, and nothing reaches the line. A client with
// kMostPending writes waiting is not read from until one is answered: it is slowed, not
// the line.
class ModbusTcpServer : public QObject {
  Q_OBJECT

 public:
  static constexpr int kMostPending = 8;
  static constexpr int kMostClients = 32;

  ModbusTcpServer(const GatewayConfig& config, const ModuleImages& images, ModulePoll& poll,
                  QObject* parent = nullptr);
  ~ModbusTcpServer() override;

  // Listens on the configured address and port; false with why in `error`.
  bool Start(std::string& error);

  // Whether the write's outcome is this server's, and then answers its client.
  bool Owns(uint64_t commandId) const { return commands_.count(commandId) != 0; }
  void CommandDone(const CommandOutcome& outcome);
  // Ids of the commands this server queues, apart from any other's.
  static constexpr uint64_t kFirstId = uint64_t{1} << 62;

  int Clients() const { return static_cast<int>(clients_.size()); }

 private:
  struct Client {
    QSocketNotifier* readable = nullptr;
    int pending = 0;
  };
  struct PendingWrite {
    int fd = -1;
    std::vector<uint8_t> query;
    int left = 0;        // commands not yet answered
    bool failed = false;
    uint8_t exception = 0;
  };

  void Accept();
  void Serve(int fd);
  void Close(int fd);
  void Answer(int fd, const std::vector<uint8_t>& query, int length);
  void Exception(int fd, const std::vector<uint8_t>& query, int code);
  bool Fill(int unit);
  void Release(int fd);

  GatewayConfig config_;
  const ModuleImages& images_;
  ModulePoll& poll_;
  _modbus* ctx_ = nullptr;
  _modbus_mapping_t* map_ = nullptr;
  int listenFd_ = -1;
  QSocketNotifier* accept_ = nullptr;
  std::map<int, Client> clients_;
  std::map<uint64_t, uint64_t> commands_;  // command id -> write
  std::map<uint64_t, PendingWrite> writes_;
  uint64_t nextCommand_ = kFirstId;
  uint64_t nextWrite_ = 1;
};
