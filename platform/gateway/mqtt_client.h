#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "gateway/command_topics.h"
#include "gateway/gateway_config.h"
#include "gateway/mqtt_mapping.h"

struct mosquitto;
struct mosquitto_message;

// korvex88-gateway's connection to its broker through libmosquitto, on the program's
// one event loop: a QSocketNotifier watches mosquitto_socket() for reading (and for
// writing while mosquitto_want_write says so) and a timer calls mosquitto_loop_misc
// for the keep-alive; libmosquitto gets no thread of its own. The broker publishes
// the line's status "offline" as the client's last will. A connection refused or
// lost is tried again after 0.5 s, then twice as long each time, up to 30 s; each new
// connection publishes "online", every retained topic again, and subscribes to the
// line's command topics. A command received is acknowledged to the broker (QoS 1)
// and kept in order until the gateway takes it (up to kMostWaitingCommands); a refused
// one is answered on its module's result topic at once.
class MqttClient : public QObject {
  Q_OBJECT

 public:
  // `config` names the broker, the line's topics and its modules; `password` is the
  // broker's password already read (from the file or the configuration).
  MqttClient(GatewayConfig config, std::string password, QObject* parent = nullptr);
  ~MqttClient() override;

  // Begins connecting; false with why in `error` when libmosquitto refuses the settings
  // (a TLS CA file it cannot read, say). A broker that is down is no error: it is tried again.
  bool Start(std::string& error);

  // Publishes the messages now if connected. Retained ones are also kept, to go out
  // again on every new connection; others are dropped while there is none.
  void Publish(const std::vector<MqttMessage>& messages);

  // How long a connection may take to be answered (10 s unless set).
  void SetConnectTimeout(int ms) { connectTimeoutMs_ = ms; }

  bool Connected() const { return connected_; }
  int Connections() const { return connections_; }  // made so far, the first included
  // The commands received, oldest first, taken out of the queue.
  std::vector<GatewayCommand> TakeCommands();
  // Retained Home Assistant configs seen on the broker since the last connection
  // (with a payload), for DiscoveryRemovals.
  const std::vector<std::string>& DiscoveryTopicsSeen() const { return discoverySeen_; }
  // The last problem, as libmosquitto words it; empty while connected.
  const std::string& LastProblem() const { return problem_; }

 signals:
  void connected();        // after the republish and the subscriptions
  void disconnected();
  void commandReceived();

 private:
  static void OnConnect(mosquitto*, void* self, int rc);
  static void OnDisconnect(mosquitto*, void* self, int rc);
  static void OnMessage(mosquitto*, void* self, const mosquitto_message* message);

  void Connect();
  void Connected(int rc);
  void Lost(const std::string& why);
  void WatchSocket();
  void DropNotifiers();
  void AfterLoop(int rc, const char* step);
  void Send(const MqttMessage& m);

  GatewayConfig config_;
  std::string password_;
  mosquitto* mosq_ = nullptr;
  // Children of the client; dropped with deleteLater, as a notifier may be the one
  // whose signal is being served when the connection goes.
  QSocketNotifier* readable_ = nullptr;
  QSocketNotifier* writable_ = nullptr;
  int watchedSocket_ = -1;
  QTimer misc_, retry_;
  int backoffMs_ = 500;
  int connectTimeoutMs_ = 10000;
  QElapsedTimer connectClock_;
  bool connected_ = false;
  bool connecting_ = false;
  bool tried_ = false;
  int connections_ = 0;
  std::string problem_;
  std::map<std::string, std::string> retained_;
  std::deque<GatewayCommand> commands_;
  std::vector<std::string> discoverySeen_;
};
