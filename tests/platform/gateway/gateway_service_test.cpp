// korvex88-gateway at work: its service polls a simulated line of three modules (two
// framings, two rates) and publishes them to a real mosquitto broker, with
// mosquitto_sub and mosquitto_pub as the other clients: the state and the points
// appear, a change on the line follows, an output switched by a command is switched
// on the module, a silent module goes offline and comes back, and a broker that
// restarts gets the retained state again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/gateway/gateway_service.h"
#include "sim/pty_line.h"
#include "tests/support/event_loop.h"
#include "tests/support/mosquitto_broker.h"
#include "tests/support/mqtt_peers.h"
#include "tests/support/still_module.h"

namespace {

using nlohmann::json;

class GatewayServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CoreApp();
    std::string why;
    ASSERT_TRUE(broker_.Start(&why)) << why;
    link_ = "/tmp/korvex88-gateway-line-" + std::to_string(getpid());
    sim::PtyLine::Options o;
    o.linkPath = link_;
    o.living = false;
    o.modules = {StillModule(1, sim::Framing::Rtu, 9600, 1001), StillModule(2, sim::Framing::Ascii, 9600, 1002),
                 StillModule(3, sim::Framing::Rtu, 19200, 1003)};
    line_ = std::make_unique<sim::PtyLine>(o);
    ASSERT_TRUE(line_->start(&why)) << why;
  }

  GatewayConfig Config() const {
    GatewayConfig c;
    c.lineName = "line1";
    c.port = link_;
    c.modules = {{1, false, 3, "Pump room"}, {2, true, 3, "Filter hall"}, {3, false, 4, "Gate"}};
    GatewayBroker b;
    b.host = "127.0.0.1";
    b.port = broker_.Port();
    b.clientId = "korvex88-gateway-test-" + std::to_string(getpid());
    b.keepaliveS = 5;
    c.broker = b;
    return c;
  }

  // Serves the loop until the topic's last message is `payload`.
  bool Holds(const std::string& topic, const std::string& payload, int ms = 8000) {
    return RunUntil([&] { return all_->Latest(topic) == payload; }, ms);
  }
  std::string Latest(const std::string& topic) { return all_->Latest(topic); }
  // Every message of the line and of discovery, from the broker's start on.
  void Listen() {
    all_ = std::make_unique<Subscriber>(broker_.Port(), std::vector<std::string>{"korvex88/#", "homeassistant/#"});
    RunFor(300);
  }

  MosquittoBroker broker_;
  std::string link_;
  std::unique_ptr<sim::PtyLine> line_;
  std::unique_ptr<Subscriber> all_;
};

TEST_F(GatewayServiceTest, PublishesTheLineFollowsItAndCarriesCommandsBack) {
  Listen();
  GatewayService service(Config(), "");
  std::string error;
  ASSERT_TRUE(service.Start(error)) << error;

  // Every module's points, each from its own replies, within a pass or two.
  EXPECT_TRUE(Holds("korvex88/line1/status", "online"));
  EXPECT_TRUE(Holds("korvex88/line1/3/available", "online"));
  EXPECT_TRUE(Holds("korvex88/line1/3/timer/2", "1257"));
  EXPECT_EQ(Latest("korvex88/line1/1/di/1"), "ON");   // di[0]
  EXPECT_EQ(Latest("korvex88/line1/1/di/2"), "OFF");
  EXPECT_EQ(Latest("korvex88/line1/2/do/1"), "ON");   // dout[1]
  EXPECT_EQ(Latest("korvex88/line1/2/v/3"), "ON");    // v[2]
  EXPECT_EQ(Latest("korvex88/line1/2/counter/1"), "65535");
  EXPECT_EQ(Latest("korvex88/line1/1/mode"), "run");
  const json state = json::parse(Latest("korvex88/line1/2/state"));
  EXPECT_EQ(state["address"], 2);
  EXPECT_EQ(state["framing"], "ascii");
  EXPECT_EQ(state["online"], true);
  EXPECT_EQ(state["identity"], "VANTROKORVEX88");
  const json discovery = json::parse(Latest("homeassistant/switch/korvex88_line1_1/do3/config"));
  EXPECT_EQ(discovery["unique_id"], "korvex88_line1_1_do3");
  EXPECT_EQ(discovery["command_topic"], "korvex88/line1/1/do/3/set");

  // A change on the line reaches the broker.
  line_->editModule(1, [](sim::Module& m) { m.di[4] = true; });
  EXPECT_TRUE(Holds("korvex88/line1/1/di/5", "ON"));

  // A command switches the module's output; its result and the point follow.
  Subscriber results(broker_.Port(), {"korvex88/line1/+/result"});
  RunFor(300);
  Publish(broker_.Port(), "korvex88/line1/3/do/3/set", "ON");
  EXPECT_TRUE(RunUntil([&] { return line_->module(3)->dout[3]; }, 5000));
  EXPECT_TRUE(RunUntil([&] { return results.Saw("korvex88/line1/3/result ok"); }, 5000)) << results.Seen();
  EXPECT_TRUE(Holds("korvex88/line1/3/do/3", "ON"));

  // A module cut off goes offline; a command for it is refused with the reason and
  // writes nothing; woken, it comes back.
  line_->editModule(2, [](sim::Module& m) { m.silenced = true; });
  EXPECT_TRUE(Holds("korvex88/line1/2/available", "offline"));
  Publish(broker_.Port(), "korvex88/line1/2/do/4/set", "ON");
  EXPECT_TRUE(RunUntil([&] { return !results.Latest("korvex88/line1/2/result").empty(); }, 5000)) << results.Seen();
  EXPECT_EQ(results.Latest("korvex88/line1/2/result"), "模块 2 无应答，未写入");
  EXPECT_FALSE(line_->module(2)->dout[4]);
  line_->editModule(2, [](sim::Module& m) { m.silenced = false; });
  EXPECT_TRUE(Holds("korvex88/line1/2/available", "online"));

  // The broker restarts with nothing kept: the gateway connects again and publishes
  // its retained state anew.
  broker_.Kill();
  RunFor(500);
  ASSERT_TRUE(broker_.Start(&error)) << error;
  EXPECT_TRUE(RunUntil([&] { return service.Mqtt()->Connections() == 2; }, 15000)) << service.Mqtt()->LastProblem();
  RunFor(300);
  EXPECT_EQ(RetainedOf(broker_.Port(), "korvex88/line1/status"), "online");
  EXPECT_EQ(RetainedOf(broker_.Port(), "korvex88/line1/3/do/3"), "ON");
  EXPECT_FALSE(RetainedOf(broker_.Port(), "korvex88/line1/1/state").empty());
}

}  // namespace
