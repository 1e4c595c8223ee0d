// The gateway's MQTT client against a real mosquitto broker, with mosquitto_sub and
// mosquitto_pub as the other client: its retained topics reach a subscriber, a command
// published comes in parsed, a broker killed and started again gets the retained state
// back, and the client's process killed leaves the broker to publish its will.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <cstdlib>
#include <iostream>
#include <string>

#include "gateway/ha_discovery.h"
#include "platform/gateway/mqtt_client.h"
#include "tests/support/event_loop.h"
#include "tests/support/mosquitto_broker.h"
#include "tests/support/mqtt_peers.h"

namespace {

GatewayConfig Config(int port) {
  GatewayConfig c;
  c.lineName = "line1";
  c.topicPrefix = "plant";
  c.port = "/dev/ttyUSB0";
  c.modules = {{5, false, 3, "Pump room"}};
  GatewayBroker b;
  b.host = "127.0.0.1";
  b.port = port;
  b.clientId = "korvex88-test-" + std::to_string(getpid());
  b.keepaliveS = 5;
  c.broker = b;
  return c;
}

ModuleStatus Module() {
  ModuleStatus s;
  s.module = {5, false, 3, "Pump room"};
  s.online = true;
  s.image.ReadAtMs[static_cast<int>(ImagePart::BitImage)] = 1;
  s.image.Do[3] = 1;
  return s;
}

// Serves the loop until what the client queued has gone to the broker.
void Flush() { RunFor(200); }

class MqttClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CoreApp();
    std::string why;
    ASSERT_TRUE(broker_.Start(&why)) << why;
  }
  MosquittoBroker broker_;
};

TEST_F(MqttClientTest, RetainedTopicsReachASubscriberAndCommandsComeInParsed) {
  const GatewayConfig config = Config(broker_.Port());
  MqttClient client(config, "");
  std::string error;
  ASSERT_TRUE(client.Start(error)) << error;
  ASSERT_TRUE(RunUntil([&] { return client.Connected(); }, 5000)) << client.LastProblem();
  client.Publish(ModuleMessages(config, Module()));
  Flush();

  EXPECT_EQ(RetainedOf(broker_.Port(), "plant/line1/status"), "online");
  EXPECT_EQ(RetainedOf(broker_.Port(), "plant/line1/5/do/3"), "ON");
  EXPECT_EQ(RetainedOf(broker_.Port(), "plant/line1/5/available"), "online");

  Subscriber results(broker_.Port(), {"plant/line1/5/result"});
  RunFor(300);
  Publish(broker_.Port(), "plant/line1/5/do/3/set", "OFF");
  Publish(broker_.Port(), "plant/line1/5/v/12/set", "ON");
  Publish(broker_.Port(), "plant/line1/5/do/12/set", "ON");   // no such output
  Publish(broker_.Port(), "plant/line1/5/mode/set", "debug");
  std::vector<GatewayCommand> commands;
  ASSERT_TRUE(RunUntil([&] {
    for (const auto& c : client.TakeCommands()) commands.push_back(c);
    return commands.size() >= 3;
  }, 5000));
  // In the order they were published; the refused one is not among them.
  EXPECT_EQ(commands[0], (GatewayCommand{5, CommandTarget::Output, 3, false}));
  EXPECT_EQ(commands[1], (GatewayCommand{5, CommandTarget::VBit, 12, true}));
  EXPECT_EQ(commands[2], (GatewayCommand{5, CommandTarget::Mode, 0, true}));
  EXPECT_TRUE(RunUntil([&] { return results.Saw("plant/line1/5/result do/12/set：没有这个输出；输出为 do/0 到 do/11"); }, 5000))
      << results.Seen();
}

TEST_F(MqttClientTest, AFloodOfCommandsIsRefusedPastTheQueuesBound) {
  const GatewayConfig config = Config(broker_.Port());
  MqttClient client(config, "");
  std::string error;
  ASSERT_TRUE(client.Start(error)) << error;
  ASSERT_TRUE(RunUntil([&] { return client.Connected(); }, 5000)) << client.LastProblem();
  Subscriber results(broker_.Port(), {"plant/line1/5/result"});
  RunFor(300);
  // One message a line of standard input, all on one connection.
  QProcess pub;
  pub.start("mosquitto_pub", {"-h", "127.0.0.1", "-p", QString::number(broker_.Port()), "-q", "1", "-t",
                              "plant/line1/5/do/1/set", "-l"});
  ASSERT_TRUE(pub.waitForStarted());
  for (int i = 0; i < kMostWaitingCommands + 10; ++i) pub.write(i % 2 ? "ON\n" : "OFF\n");
  pub.closeWriteChannel();
  ASSERT_TRUE(RunUntil([&] { return results.Saw("plant/line1/5/result " + BusyReason(kMostWaitingCommands)); }, 5000))
      << results.Seen();
  pub.waitForFinished();
  RunFor(300);
  const auto taken = client.TakeCommands();
  ASSERT_EQ(taken.size(), static_cast<std::size_t>(kMostWaitingCommands));
  EXPECT_FALSE(taken[0].on);  // the first ones, in order
  EXPECT_TRUE(taken[1].on);
  // Taken, the queue has room again.
  Publish(broker_.Port(), "plant/line1/5/do/2/set", "ON");
  EXPECT_TRUE(RunUntil([&] { return client.TakeCommands().size() == 1; }, 5000));
}

TEST_F(MqttClientTest, ABrokerKilledAndStartedAgainGetsTheRetainedStateBack) {
  const GatewayConfig config = Config(broker_.Port());
  MqttClient client(config, "");
  std::string error;
  ASSERT_TRUE(client.Start(error)) << error;
  ASSERT_TRUE(RunUntil([&] { return client.Connected(); }, 5000)) << client.LastProblem();
  client.Publish(ModuleMessages(config, Module()));
  Flush();

  broker_.Kill();
  ASSERT_TRUE(RunUntil([&] { return !client.Connected(); }, 15000));
  // Published while the broker is away: kept, and sent once it is back.
  auto s = Module();
  s.image.Do[3] = 0;
  client.Publish(ModuleMessages(config, s));
  std::string why;
  ASSERT_TRUE(broker_.Start(&why)) << why;
  ASSERT_TRUE(RunUntil([&] { return client.Connected(); }, 15000)) << client.LastProblem();
  EXPECT_EQ(client.Connections(), 2);
  Flush();
  // The broker kept nothing on disk: what it has now, the client published again.
  EXPECT_EQ(RetainedOf(broker_.Port(), "plant/line1/status"), "online");
  EXPECT_EQ(RetainedOf(broker_.Port(), "plant/line1/5/do/3"), "OFF");

  // And commands come in over the new connection.
  Publish(broker_.Port(), "plant/line1/5/do/0/set", "ON");
  EXPECT_TRUE(RunUntil([&] { return !client.TakeCommands().empty(); }, 5000));
}

TEST_F(MqttClientTest, TheDiscoveryOfAModuleThatLeftIsRemovedFromTheBroker) {
  // Left on the broker by an earlier run whose line had a module 9.
  const std::string left = "homeassistant/switch/korvex88_line1_9/do3/config";
  const std::string kept = "homeassistant/switch/korvex88_line1_5/do3/config";
  for (const auto& topic : {left, kept}) {
    QProcess pub;
    pub.start("mosquitto_pub", {"-h", "127.0.0.1", "-p", QString::number(broker_.Port()), "-r", "-t",
                                QString::fromStdString(topic), "-m", "{}"});
    pub.waitForFinished(5000);
  }
  const GatewayConfig config = Config(broker_.Port());  // module 5 only
  MqttClient client(config, "");
  std::string error;
  ASSERT_TRUE(client.Start(error)) << error;
  ASSERT_TRUE(RunUntil([&] { return client.DiscoveryTopicsSeen().size() == 2; }, 5000));
  client.Publish(DiscoveryRemovals(config, client.DiscoveryTopicsSeen()));
  Flush();
  EXPECT_EQ(RetainedOf(broker_.Port(), left), "");
  EXPECT_EQ(RetainedOf(broker_.Port(), kept), "{}");
}

TEST_F(MqttClientTest, NoBrokerAtFirstIsTriedAgainUntilOneAnswers) {
  const int port = broker_.Port();
  broker_.Kill();
  MqttClient client(Config(port), "");
  std::string error;
  ASSERT_TRUE(client.Start(error)) << error;
  RunFor(700);
  EXPECT_FALSE(client.Connected());
  EXPECT_FALSE(client.LastProblem().empty());
  std::string why;
  ASSERT_TRUE(broker_.Start(&why)) << why;
  EXPECT_TRUE(RunUntil([&] { return client.Connected(); }, 10000)) << client.LastProblem();
}

TEST(MqttClientMute, AServerThatNeverAnswersIsLeftAndTriedAgain) {
  CoreApp();
  // Takes the connection and reads nothing, as a port that is no broker's might.
  QTcpServer mute;
  ASSERT_TRUE(mute.listen(QHostAddress::LocalHost));
  std::vector<QTcpSocket*> taken;
  QObject::connect(&mute, &QTcpServer::newConnection, [&] { taken.push_back(mute.nextPendingConnection()); });
  MqttClient client(Config(mute.serverPort()), "");
  client.SetConnectTimeout(300);
  std::string error;
  ASSERT_TRUE(client.Start(error)) << error;
  // The first attempt given up after 300 ms, the next 0.5 s later.
  EXPECT_TRUE(RunUntil([&] { return taken.size() >= 2; }, 5000)) << client.LastProblem();
  EXPECT_FALSE(client.Connected());
  EXPECT_NE(client.LastProblem().find("no answer"), std::string::npos) << client.LastProblem();
}

TEST(MqttClientLogin, OnlyTheRightPasswordIsLetIn) {
  CoreApp();
  MosquittoBroker broker;
  ASSERT_TRUE(broker.RequirePassword("gateway", "s3cret"));
  std::string why;
  ASSERT_TRUE(broker.Start(&why)) << why;
  GatewayConfig config = Config(broker.Port());
  config.broker->username = "gateway";

  MqttClient wrong(config, "guess");
  std::string error;
  ASSERT_TRUE(wrong.Start(error)) << error;
  RunFor(1000);
  EXPECT_FALSE(wrong.Connected());
  EXPECT_FALSE(wrong.LastProblem().empty());

  config.broker->clientId += "-right";
  MqttClient right(config, "s3cret");
  ASSERT_TRUE(right.Start(error)) << error;
  EXPECT_TRUE(RunUntil([&] { return right.Connected(); }, 5000)) << right.LastProblem();
  EXPECT_FALSE(wrong.Connected());
}

// The client in a process of its own, started by the next test from this program:
// it connects, says so, and serves the loop until it is killed.
const int kChildBroker = [] {
  const char* port = std::getenv("KORVEX88_MQTT_CHILD_BROKER");
  if (!port) return 0;
  CoreApp();
  auto* client = new MqttClient(Config(std::atoi(port)), "");
  QObject::connect(client, &MqttClient::connected, [] { std::cout << "connected" << std::endl; });
  std::string error;
  if (!client->Start(error)) std::_Exit(3);
  QCoreApplication::exec();
  std::_Exit(0);
}();

TEST_F(MqttClientTest, AClientKilledLeavesTheBrokerToPublishItsWill) {
  Subscriber status(broker_.Port(), {"plant/line1/status"});
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("KORVEX88_MQTT_CHILD_BROKER", QString::number(broker_.Port()));
  child.setProcessEnvironment(env);
  child.start(QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string()), {});
  ASSERT_TRUE(child.waitForStarted());
  ASSERT_TRUE(RunUntil([&] { return status.Saw("plant/line1/status online"); }, 10000)) << status.Seen();
  kill(static_cast<pid_t>(child.processId()), SIGKILL);
  child.waitForFinished();
  EXPECT_TRUE(RunUntil([&] { return status.Saw("plant/line1/status offline"); }, 10000)) << status.Seen();
  EXPECT_EQ(RetainedOf(broker_.Port(), "plant/line1/status"), "offline");
}

}  // namespace
