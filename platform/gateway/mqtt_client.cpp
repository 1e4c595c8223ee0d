/*
 * Drives a libmosquitto client from the Qt event loop. Start sets the will, credentials and TLS,
 * then begins an asynchronous connect. Socket notifiers and the misc timer run libmosquitto's
 * read, write and keep-alive steps, and AfterLoop turns any failure into Lost, which schedules
 * Connect again with a doubling back-off. Connected resets the back-off, subscribes, publishes
 * "online" and replays every retained topic that Publish kept. Incoming messages either record
 * retained discovery topics or become commands queued for TakeCommands; refused ones are answered
 * at once.
 */
#include "platform/gateway/mqtt_client.h"

#include <mosquitto.h>

#include <algorithm>
#include <mutex>
#include <variant>

#include "gateway/ha_discovery.h"

namespace {

constexpr int kQos = 1;
// The back-off runs 500, 1000, 2000, 4000, 8000 and 16000 ms; after that 32000 is capped to
// kLongestRetryMs.
constexpr int kFirstRetryMs = 500;
constexpr int kLongestRetryMs = 30000;
// Each tick drives the keep-alive and checks the connect time-out.
constexpr int kMiscEveryMs = 100;

// mosquitto_lib_init must run before any mosquitto_new; call_once keeps it to one call however
// many clients start.
void InitialiseOnce() {
  static std::once_flag once;
  std::call_once(once, [] { mosquitto_lib_init(); });
}

}  // namespace

MqttClient::MqttClient(GatewayConfig config, std::string password, QObject* parent)
    : QObject(parent), config_(std::move(config)), password_(std::move(password)) {
  misc_.setInterval(kMiscEveryMs);
  connect(&misc_, &QTimer::timeout, this, [this] {
    // The timer runs from Start on, but between a loss and the retry it does nothing.
    if (!mosq_ || (!connected_ && !connecting_)) return;
    // A host that drops the connection's packets, or a server that takes it and never
    // answers as a broker would: neither may hold the gateway in "connecting".
    if (connecting_ && connectClock_.elapsed() > connectTimeoutMs_) {
      Lost("no answer to the connection within " + std::to_string(connectTimeoutMs_) + " ms");
      return;
    }
    AfterLoop(mosquitto_loop_misc(mosq_), "misc");
  });
  retry_.setSingleShot(true);
  connect(&retry_, &QTimer::timeout, this, &MqttClient::Connect);
}

MqttClient::~MqttClient() {
  // The notifiers go first, so no read or write step runs on a client being torn down.
  DropNotifiers();
  if (mosq_) {
    // A clean end: the broker drops the will, so publish what it would have said.
    if (connected_) {
      connected_ = false;
      const MqttMessage offline = GatewayStatusMessage(config_, false);
      mosquitto_publish(mosq_, nullptr, offline.topic.c_str(), static_cast<int>(offline.payload.size()),
                        offline.payload.data(), kQos, true);
      mosquitto_disconnect(mosq_);
      // No notifier remains to flush later, so one write step sends what it can of the queued
      // status and disconnect.
      mosquitto_loop_write(mosq_, 1);
    }
    mosquitto_destroy(mosq_);
  }
}

bool MqttClient::Start(std::string& error) {
  InitialiseOnce();
  if (!config_.broker) {
    error = "no broker configured";
    return false;
  }
  const GatewayBroker& b = *config_.broker;
  // The `this` passed as user data is what the static callbacks cast back to the client.
  mosq_ = mosquitto_new(b.clientId.c_str(), true, this);
  if (!mosq_) {
    error = "mosquitto_new failed";
    return false;
  }
  mosquitto_int_option(mosq_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
  mosquitto_connect_callback_set(mosq_, &MqttClient::OnConnect);
  mosquitto_disconnect_callback_set(mosq_, &MqttClient::OnDisconnect);
  mosquitto_message_callback_set(mosq_, &MqttClient::OnMessage);
  // The will is set before connecting; it is retained, so the broker keeps "offline" after an
  // unclean loss.
  const MqttMessage will = GatewayStatusMessage(config_, false);
  int rc = mosquitto_will_set(mosq_, will.topic.c_str(), static_cast<int>(will.payload.size()), will.payload.data(),
                              kQos, true);
  // Each step runs only if the previous one succeeded, so `error` holds the first failure; an
  // empty password sends the username alone.
  if (rc == MOSQ_ERR_SUCCESS && !b.username.empty())
    rc = mosquitto_username_pw_set(mosq_, b.username.c_str(), password_.empty() ? nullptr : password_.c_str());
  if (rc == MOSQ_ERR_SUCCESS && !b.caFile.empty())
    rc = mosquitto_tls_set(mosq_, b.caFile.c_str(), nullptr, nullptr, nullptr, nullptr);
  if (rc != MOSQ_ERR_SUCCESS) {
    error = mosquitto_strerror(rc);
    return false;
  }
  misc_.start();
  Connect();
  return true;
}

void MqttClient::Connect() {
  // This guards against the retry timer firing while a connection is already up or under way.
  if (!mosq_ || connected_ || connecting_) return;
  const GatewayBroker& b = *config_.broker;
  // The broker refills this from the retained configs it sends after this connection's discovery
  // subscription.
  discoverySeen_.clear();
  // Connect once, which keeps the broker's address, then reconnect: each leaves the
  // socket connecting, not blocking. The host name is looked up here.
  const int rc = tried_ ? mosquitto_reconnect_async(mosq_)
                        : mosquitto_connect_async(mosq_, b.host.c_str(), b.port, b.keepaliveS);
  // Every attempt after the first is a reconnect, even when the first one failed.
  tried_ = true;
  // A failed attempt goes through Lost, so the next try waits for the back-off.
  if (rc != MOSQ_ERR_SUCCESS) {
    Lost(mosquitto_strerror(rc));
    return;
  }
  connecting_ = true;
  connectClock_.start();
  WatchSocket();
}

void MqttClient::WatchSocket() {
  // The socket can differ on each reconnect; the notifiers are rebuilt only when the fd changes.
  const int fd = mosquitto_socket(mosq_);
  if (fd != watchedSocket_) {
    DropNotifiers();
    watchedSocket_ = fd;
    if (fd >= 0) {
      readable_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
      connect(readable_, &QSocketNotifier::activated, this, [this] { AfterLoop(mosquitto_loop_read(mosq_, 1), "read"); });
      writable_ = new QSocketNotifier(fd, QSocketNotifier::Write, this);
      connect(writable_, &QSocketNotifier::activated, this, [this] { AfterLoop(mosquitto_loop_write(mosq_, 1), "write"); });
    }
  }
  // The writable notifier is enabled only while output is queued, since an idle socket is always
  // writable and would fire without pause.
  if (writable_) writable_->setEnabled(mosquitto_want_write(mosq_));
}

void MqttClient::DropNotifiers() {
  for (QSocketNotifier** n : {&readable_, &writable_}) {
    if (!*n) continue;
    (*n)->setEnabled(false);
    (*n)->deleteLater();
    *n = nullptr;
  }
  // The reset makes the next WatchSocket build fresh notifiers even if the same fd number comes
  // back.
  watchedSocket_ = -1;
}

void MqttClient::AfterLoop(int rc, const char* step) {
  if (!mosq_) return;
  // A negative socket after a successful step means libmosquitto closed the connection itself.
  if (rc != MOSQ_ERR_SUCCESS || mosquitto_socket(mosq_) < 0) {
    // Outside connected or connecting, the loss was already handled, and no second retry is
    // scheduled.
    if (connected_ || connecting_) Lost(std::string(step) + ": " + mosquitto_strerror(rc));
    return;
  }
  WatchSocket();
}

void MqttClient::OnConnect(mosquitto*, void* self, int rc) { static_cast<MqttClient*>(self)->Connected(rc); }

void MqttClient::Connected(int rc) {
  // A nonzero rc is the broker's CONNACK refusal; the back-off keeps growing.
  if (rc != 0) {
    Lost(mosquitto_connack_string(rc));
    return;
  }
  connecting_ = false;
  connected_ = true;
  ++connections_;
  // The back-off resets only on an accepted connection, so a broker that keeps refusing is tried
  // ever more slowly.
  backoffMs_ = kFirstRetryMs;
  problem_.clear();
  for (const std::string& filter : CommandFilters(config_))
    mosquitto_subscribe(mosq_, nullptr, filter.c_str(), kQos);
  mosquitto_subscribe(mosq_, nullptr, DiscoveryFilter().c_str(), 0);
  Send(GatewayStatusMessage(config_, true));
  // The replay makes the broker's retained state match whatever changed while offline.
  for (const auto& [topic, payload] : retained_) Send({topic, payload});
  WatchSocket();
  emit connected();
}

void MqttClient::OnDisconnect(mosquitto*, void* self, int rc) {
  auto* client = static_cast<MqttClient*>(self);
  // A disconnect arriving after Lost already ran, such as after the connect time-out, is ignored.
  if (client->connected_ || client->connecting_) client->Lost(std::string("disconnected: ") + mosquitto_strerror(rc));
}

void MqttClient::Lost(const std::string& why) {
  const bool was = connected_;
  connected_ = false;
  connecting_ = false;
  // An empty reason becomes "lost", so LastProblem is never empty after a loss.
  problem_ = why.empty() ? "lost" : why;
  DropNotifiers();
  retry_.start(backoffMs_);
  backoffMs_ = std::min(backoffMs_ * 2, kLongestRetryMs);
  // disconnected is emitted only when a connection had been made, not for failed attempts.
  if (was) emit disconnected();
}

void MqttClient::OnMessage(mosquitto*, void* self, const mosquitto_message* m) {
  auto* client = static_cast<MqttClient*>(self);
  if (!m || !m->topic) return;
  const std::string topic = m->topic;
  // The payload is built from its length, since it is not NUL-terminated; a null payload gives an
  // empty string.
  const std::string payload(m->payload ? static_cast<const char*>(m->payload) : "", m->payload ? m->payloadlen : 0);
  if (topic.rfind("homeassistant/", 0) == 0) {
    // An empty retained payload is a deletion and is not recorded; the cap bounds memory.
    if (m->retain && !payload.empty() && client->discoverySeen_.size() < 100000) client->discoverySeen_.push_back(topic);
    return;
  }
  const CommandParse parsed = ParseCommand(client->config_, topic, payload);
  if (const auto* c = std::get_if<GatewayCommand>(&parsed)) {
    const int waiting = static_cast<int>(client->commands_.size());
    // With the queue full, the command is answered busy on its result topic and never queued.
    if (waiting >= kMostWaitingCommands) {
      client->Send(ResultMessage(client->config_, c->address, BusyReason(waiting)));
      return;
    }
    client->commands_.push_back(*c);
    emit client->commandReceived();
  } else if (const auto* r = std::get_if<CommandRefusal>(&parsed)) {
    client->Send({r->resultTopic, r->reason, false});
  }
}

void MqttClient::Send(const MqttMessage& m) {
  mosquitto_publish(mosq_, nullptr, m.topic.c_str(), static_cast<int>(m.payload.size()), m.payload.data(), kQos,
                    m.retain);
}

void MqttClient::Publish(const std::vector<MqttMessage>& messages) {
  for (const MqttMessage& m : messages) {
    if (m.retain) {
      // An empty retained payload clears the topic on the broker and is forgotten, so it is not
      // replayed.
      if (m.payload.empty()) retained_.erase(m.topic);
      else retained_[m.topic] = m.payload;
    }
    // Messages that are not retained are lost while disconnected.
    if (connected_) Send(m);
  }
  // This enables the writable notifier once for the whole batch just queued.
  if (connected_) WatchSocket();
}

std::vector<GatewayCommand> MqttClient::TakeCommands() {
  std::vector<GatewayCommand> out(commands_.begin(), commands_.end());
  commands_.clear();
  return out;
}
