/*
 * Runs the gateway: a serial port, a master that times its exchanges, and a poll over the
 * configured modules. MQTT, Modbus TCP and share servers are attached as the configuration asks.
 * Every step that can change the master's or the poll's timer records goes through Call, so the
 * two Qt timers follow those records. Poll callbacks update status_ by address and publish only
 * what changed; MQTT commands become module commands queued on the poll.
 */
#include "platform/gateway/gateway_service.h"

#include <iostream>

#include "gateway/command_topics.h"
#include "gateway/ha_discovery.h"
#include "shell/placed_text.h"
#include "shell/translation.h"

namespace {

// How long after a connection the broker has told its retained discovery configs.
constexpr int kDiscoverySettleMs = 2000;

// A target outside the three cases falls back to WriteDo.
RequestKind KindOf(const GatewayCommand& c) {
  switch (c.target) {
    case CommandTarget::Output: return RequestKind::WriteDo;
    case CommandTarget::VBit: return RequestKind::WriteV;
    case CommandTarget::Mode: return RequestKind::WriteState;
  }
  return RequestKind::WriteDo;
}

}  // namespace

GatewayService::GatewayService(GatewayConfig config, std::string brokerPassword, QObject* parent)
    : QObject(parent), config_(std::move(config)), password_(std::move(brokerPassword)) {
  // A port that fails is opened again by the next request: the gateway keeps going.
  port_.SetLossEndsUse(false);
  // Port events go through Call, so a reply or a failure that re-arms or stops a timer record is
  // followed by the Qt timers at once.
  port_.onComm = [this] { Call([this] { master_.Received(); }); };
  port_.onError = [this](const std::string& why) { Call([this, why] { master_.PortFailed(why); }); };
  master_.Settled = [this](const MasterExchange& e) { poll_.Settled(e); };
  master_.Observer = &journal_;
  // Single-shot because Sync starts each timer again whenever its record is re-armed.
  for (QTimer* t : {&replyTimer_, &gapTimer_}) {
    t->setSingleShot(true);
    t->setTimerType(Qt::PreciseTimer);
  }
  // A reply that has reached its length is taken before a timer's step, as the
  // window does: the loop may have been held up while it came.
  connect(&replyTimer_, &QTimer::timeout, this, [this] {
    Call([this] {
      if (port_.TakeDueReceiveEvent()) master_.Received();
      master_.TimedOut();
    });
  });
  connect(&gapTimer_, &QTimer::timeout, this, [this] {
    Call([this] {
      if (port_.TakeDueReceiveEvent()) master_.Received();
      poll_.GapTick();
    });
  });

  std::vector<PolledModule> modules;
  for (const GatewayModule& m : config_.modules) {
    modules.push_back({m.address, m.ascii, m.rateIndex, m.name});
    // status_ has one entry per address: two modules with one address share it, and the later
    // module's settings win.
    status_[m.address].module = m;
  }
  poll_.SetModules(modules);
  poll_.PassPauseMs = config_.pollIntervalMs;
  poll_.ImageChanged = [this](const PolledState& s, const ModuleImage& image) {
    ModuleStatus& st = status_[s.Module.Address];
    // A changed identity or serial number sends the discovery messages again along with the state.
    const bool identityNew = st.image.Identity != image.Identity || st.image.Params.SerialNo != image.Params.SerialNo;
    st.image = image;
    st.online = true;
    st.lastReplyUnixMs = services_.WallClock().UtcMs;
    Publish(s.Module.Address, identityNew);
  };
  poll_.OnlineChanged = [this](const PolledState& s) {
    status_[s.Module.Address].online = s.Online;
    std::cerr << "korvex88-gateway: " << s.Module.Address << (s.Online ? " online" : " offline") << "\n";
    Publish(s.Module.Address, false);
  };
  poll_.CommandDone = [this](const CommandOutcome& o) {
    // A command the Modbus server issued is answered there. Any other outcome goes to MQTT as a
    // result message, with an empty detail on success; without a broker it is dropped.
    if (modbus_ && modbus_->Owns(o.Id)) return modbus_->CommandDone(o);
    if (mqtt_) mqtt_->Publish({ResultMessage(config_, o.Address, o.Ok ? std::string() : o.Detail)});
  };

  // At least one second: a republishS of 0 or below gives 1000 ms.
  republish_.setInterval(std::max(1, config_.republishS) * 1000);
  connect(&republish_, &QTimer::timeout, this, [this] { PublishAll(false); });
  cleanup_.setSingleShot(true);
  cleanup_.setInterval(kDiscoverySettleMs);
  connect(&cleanup_, &QTimer::timeout, this, [this] { RemoveOldDiscovery(); });
}

void GatewayService::PortJournal::PortLost(const std::string& why) {
  std::cerr << "korvex88-gateway: " << Placed(Tr("Gateway", "串口不可用：%1（每次请求时重试）"), {why}) << "\n";
}

void GatewayService::PortJournal::PortReopened() {
  std::cerr << "korvex88-gateway: " << Tr("Gateway", "串口已恢复") << "\n";
}

// Clears the port's callbacks, so a late port event does not reach a service being destroyed.
GatewayService::~GatewayService() {
  port_.onComm = nullptr;
  port_.onError = nullptr;
}

bool GatewayService::Start(std::string& error) {
  ChoosePort(port_, config_.port);
  if (config_.broker) {
    mqtt_ = std::make_unique<MqttClient>(config_, password_);
    connect(mqtt_.get(), &MqttClient::connected, this, [this] {
      std::cerr << "korvex88-gateway: "
                << Placed(Tr("Gateway", "已连接 MQTT 代理 %1:%2"),
                          {config_.broker->host, std::to_string(config_.broker->port)})
                << "\n";
      // The client has sent every retained topic it keeps again; what the poll learnt
      // while the broker was away goes now.
      PublishAll(true);
      cleanup_.start();
    });
    // Taken once libmosquitto's callback has returned: an answer published from inside
    // it would wait for the next write the loop makes.
    connect(mqtt_.get(), &MqttClient::disconnected, this, [this] {
      std::cerr << "korvex88-gateway: "
                << Placed(Tr("Gateway", "与 MQTT 代理的连接断开：%1；稍后重连"), {mqtt_->LastProblem()}) << "\n";
    });
    connect(mqtt_.get(), &MqttClient::commandReceived, this, [this] { TakeCommands(); }, Qt::QueuedConnection);
    // A failure returns here, so nothing after it starts, and error holds why; the online status
    // goes out only once the client has started.
    if (!mqtt_->Start(error)) return false;
    mqtt_->Publish({GatewayStatusMessage(config_, true)});
  }
  if (config_.modbusTcp) {
    modbus_ = std::make_unique<ModbusTcpServer>(config_, master_.Images, poll_);
    if (!modbus_->Start(error)) return false;
  }
  if (config_.share) {
    share_ = std::make_unique<ShareServer>(config_, [this](const SharedRequest& r) {
      bool queued = false;
      // Call runs the step at once, so the captured reference is still live and queued holds the
      // poll's answer.
      Call([&] { queued = poll_.QueueShared(r); });
      return queued;
    });
    poll_.SharedDone = [this](const SharedOutcome& o) { share_->Done(o); };
    if (!share_->Start(error)) return false;
  }
  republish_.start();
  Call([this] { poll_.Start(); });
  return true;
}

void GatewayService::Call(const std::function<void()>& step) {
  step();
  Sync();
}

// Each timer runs while its record is enabled; each arming starts a full interval again.
void GatewayService::Sync() {
  // Re-arms a timer only while its record is enabled, and only when the timer is idle or the
  // record's arm count has moved. Example: Interval 100, Allowance 20 and a new arm count start a
  // 120 ms shot; a negative sum starts at 0.
  const auto follow = [](QTimer& qt, const Timer& r, unsigned& arms) {
    if (!r.Enabled) {
      qt.stop();
    } else if (!qt.isActive() || arms != r.Arms) {
      qt.start(std::max(0, r.Interval + r.Allowance));
    }
    arms = r.Arms;
  };
  follow(replyTimer_, master_.ReplyTimer, replyArms_);
  follow(gapTimer_, poll_.Gap, gapArms_);
}

void GatewayService::Publish(int address, bool withDiscovery) {
  if (!mqtt_) return;
  const auto it = status_.find(address);
  if (it == status_.end()) return;
  std::vector<MqttMessage> messages = ModuleMessages(config_, it->second);
  if (withDiscovery) {
    const std::vector<MqttMessage> discovery = DiscoveryMessages(config_, it->second);
    messages.insert(messages.end(), discovery.begin(), discovery.end());
  }
  // published_ drops messages identical to those last sent; PublishAll forgets it first so that
  // everything goes out again.
  const std::vector<MqttMessage> changed = published_.Changed(messages);
  if (!changed.empty()) mqtt_->Publish(changed);
}

void GatewayService::PublishAll(bool withDiscovery) {
  published_.Forget();
  for (const auto& entry : status_) Publish(entry.first, withDiscovery);
}

void GatewayService::RemoveOldDiscovery() {
  if (!mqtt_) return;
  // Runs kDiscoverySettleMs after a connect, once the broker has told its retained discovery
  // topics; the removals derived from them go out in one call.
  const std::vector<MqttMessage> removals = DiscoveryRemovals(config_, mqtt_->DiscoveryTopicsSeen());
  if (!removals.empty()) mqtt_->Publish(removals);
}

void GatewayService::TakeCommands() {
  if (!mqtt_) return;
  for (const GatewayCommand& c : mqtt_->TakeCommands()) {
    ModuleCommand command;
    // Each command gets the next id, by which CommandDone tells these apart from the Modbus
    // server's commands.
    command.Id = nextCommand_++;
    command.Address = c.address;
    command.Kind = KindOf(c);
    // V bits are named from 1 on the topics, from 0 on the line.
    command.Index = c.target == CommandTarget::VBit ? c.index - 1 : c.index;
    command.On = c.on;
    Call([this, command] { poll_.Queue(command); });
  }
}
