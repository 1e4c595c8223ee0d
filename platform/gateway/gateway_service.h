#pragma once
#include <QObject>
#include <QTimer>
#include <map>
#include <memory>
#include <string>

#include "cli/system_services.h"
#include "gateway/gateway_config.h"
#include "gateway/mqtt_mapping.h"
#include "link/line_master.h"
#include "link/link_observer.h"
#include "link/module_poll.h"
#include "platform/gateway/modbus_tcp_server.h"
#include "platform/gateway/mqtt_client.h"
#include "platform/gateway/share_server.h"
#include "platform/port/qt_serial_port.h"

// korvex88-gateway at work: its line polled by a ModulePoll over a LineMaster on the
// configured port, each module's changes published to the broker as they are seen
// (only what changed, and every retained topic again every republish_s and on each new
// connection), and the commands that come back queued into the poll, their outcome
// published on the module's result topic; where configured, a Modbus TCP server answers
// from the same images and queues its writes into the same poll, and a shared-line port
// lets other masters' frames onto the line in turn with the poll. All on the one event loop: the port's
// receive event and the two timers of the link (the reply's time-out, the line's rest
// between requests) are plain calls into the logic.
class GatewayService : public QObject {
  Q_OBJECT

 public:
  GatewayService(GatewayConfig config, std::string brokerPassword, QObject* parent = nullptr);
  ~GatewayService() override;

  // Opens nothing yet that can fail for good: a port that will not open is tried again
  // at each request, a broker that is down is tried again. False with why in `error`
  // only for settings that can never work (a TLS CA file libmosquitto refuses).
  bool Start(std::string& error);

  const ModulePoll& Poll() const { return poll_; }
  MqttClient* Mqtt() { return mqtt_.get(); }
  ModbusTcpServer* Modbus() { return modbus_.get(); }
  ShareServer* Share() { return share_.get(); }

 private:
  void Call(const std::function<void()>& step);
  void Sync();
  void Publish(int address, bool full);
  void PublishAll(bool withDiscovery);
  void RemoveOldDiscovery();
  void TakeCommands();

  // What the journal is told of the line's port: lost (why), and back.
  struct PortJournal : LinkObserver {
    void RequestWritten(const std::vector<uint8_t>&, bool, int) override {}
    void ReplyRead(const std::vector<uint8_t>&, int, bool, bool) override {}
    void ReplyTimedOut(const std::vector<uint8_t>&, bool) override {}
    void PortLost(const std::string& why) override;
    void PortReopened() override;
  };

  GatewayConfig config_;
  PortJournal journal_;
  SystemServices services_;
  QtSerialPort port_;
  LineMaster master_{port_, services_};
  ModulePoll poll_{master_, services_};
  std::unique_ptr<MqttClient> mqtt_;
  std::unique_ptr<ModbusTcpServer> modbus_;
  std::unique_ptr<ShareServer> share_;
  std::string password_;
  QTimer replyTimer_, gapTimer_, republish_, cleanup_;
  unsigned replyArms_ = 0, gapArms_ = 0;
  std::map<int, ModuleStatus> status_;  // by address
  PublishedTopics published_;
  uint64_t nextCommand_ = 1;
};
