// What the gateway publishes of a module, and what a change publishes again.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "gateway/command_topics.h"
#include "gateway/ha_discovery.h"
#include "gateway/mqtt_mapping.h"

namespace {

GatewayConfig Config() {
  GatewayConfig c;
  c.lineName = "line1";
  c.port = "/dev/ttyUSB0";
  c.topicPrefix = "plant";
  // Two modules, 5 and 17. The state test expects module 5's entry to report rtu framing at 9600.
  c.modules = {{5, false, 3, "Pump room"}, {17, true, 4, "KORVEX88 17"}};
  c.broker = GatewayBroker{"localhost"};
  return c;
}

// A module whose inputs, outputs and run state have been read; nothing else.
ModuleStatus Read(int address = 5) {
  ModuleStatus s;
  s.module = {address, false, 3, "Pump room"};
  s.online = true;
  // Only the bit image and the run state are stamped, so topics for timers, counters and
  // parameters must be left out rather than published as zero.
  s.image.ReadAtMs[static_cast<int>(ImagePart::BitImage)] = 100;
  s.image.ReadAtMs[static_cast<int>(ImagePart::RunState)] = 100;
  s.image.Di[0] = 1;
  s.image.Do[3] = 1;
  s.image.V[11] = 1;
  // 1700000000000 ms is the instant the state test expects as 2023-11-14T22:13:20.000Z.
  s.lastReplyUnixMs = 1700000000000;
  return s;
}

std::map<std::string, std::string> ByTopic(const std::vector<MqttMessage>& messages) {
  std::map<std::string, std::string> out;
  // A later message on the same topic overwrites an earlier one, so each topic keeps its last
  // payload.
  for (const auto& m : messages) out[m.topic] = m.payload;
  return out;
}

TEST(MqttMapping, AModulesPointsCarryItsImage) {
  const auto topics = ByTopic(ModuleMessages(Config(), Read()));
  // DI and V topics count from 1 (Di[0] is di/1, V[11] is v/12), while DO topics keep the 0-based
  // index (Do[3] is do/3).
  EXPECT_EQ(topics.at("plant/line1/5/di/1"), "ON");
  EXPECT_EQ(topics.at("plant/line1/5/di/23"), "OFF");
  EXPECT_EQ(topics.at("plant/line1/5/do/0"), "OFF");
  EXPECT_EQ(topics.at("plant/line1/5/do/3"), "ON");
  EXPECT_EQ(topics.at("plant/line1/5/v/12"), "ON");
  // The default RunState of 0 reads as "run". Setting it to 1, as the state test does, reads as
  // "debug".
  EXPECT_EQ(topics.at("plant/line1/5/mode"), "run");
  EXPECT_EQ(topics.at("plant/line1/5/available"), "online");
  // No point past the module's own: DOout0..11, V1..16, DI1..23.
  EXPECT_FALSE(topics.count("plant/line1/5/do/12"));
  EXPECT_FALSE(topics.count("plant/line1/5/v/0"));
  EXPECT_FALSE(topics.count("plant/line1/5/di/24"));
  // Timers and counters were never read: unknown, not zero.
  EXPECT_FALSE(topics.count("plant/line1/5/timer/1"));
  EXPECT_FALSE(topics.count("plant/line1/5/counter/1/flag"));
}

TEST(MqttMapping, TheStateCarriesTheKeysOfTheCliRead) {
  auto s = Read();
  // Stamping the timer values part makes the timer topics appear. TimerValues[1] is published as
  // timer/2.
  s.image.ReadAtMs[static_cast<int>(ImagePart::TimerValues)] = 100;
  s.image.TimerValues[1] = 1234;
  s.image.RunState = 1;
  const auto topics = ByTopic(ModuleMessages(Config(), s));
  const auto state = nlohmann::json::parse(topics.at("plant/line1/5/state"));
  EXPECT_EQ(state["address"], 5);
  EXPECT_EQ(state["framing"], "rtu");
  EXPECT_EQ(state["rate"], 9600);
  EXPECT_EQ(state["state"], "debug");
  EXPECT_EQ(state["inputs"][0], 1);
  EXPECT_EQ(state["outputs"][3], 1);
  EXPECT_EQ(state["v"][11], 1);
  EXPECT_EQ(state["timer_values"][1], 1234);
  EXPECT_TRUE(state["params"].is_object());
  EXPECT_EQ(state["online"], true);
  EXPECT_EQ(state["last_reply"], "2023-11-14T22:13:20.000Z");
  EXPECT_EQ(topics.at("plant/line1/5/timer/2"), "1234");
  EXPECT_EQ(topics.at("plant/line1/5/mode"), "debug");
}

TEST(MqttMapping, OnlyWhatChangedIsPublishedAgain) {
  const GatewayConfig config = Config();
  PublishedTopics published;
  auto s = Read();
  // A fresh PublishedTopics has seen nothing, so the first Changed passes every message through.
  EXPECT_EQ(published.Changed(ModuleMessages(config, s)).size(), ModuleMessages(config, s).size());

  // A later reply that says the same: its time alone is no change.
  s.lastReplyUnixMs += 250;
  // The state payload carries last_reply, yet a reply 250 ms later with the same image must
  // produce no message.
  EXPECT_TRUE(published.Changed(ModuleMessages(config, s)).empty());

  // An input goes on: its point and the state, nothing else.
  s.image.Di[6] = 1;
  auto changed = ByTopic(published.Changed(ModuleMessages(config, s)));
  // Exactly two topics: the new di/7 point, which is 1-based for Di[6], and the state holding the
  // inputs array.
  EXPECT_EQ(changed.size(), 2u);
  EXPECT_EQ(changed["plant/line1/5/di/7"], "ON");
  EXPECT_EQ(nlohmann::json::parse(changed.at("plant/line1/5/state"))["inputs"][6], 1);

  // The module falls silent: its availability and the state's online.
  s.online = false;
  changed = ByTopic(published.Changed(ModuleMessages(config, s)));
  // The two changes are the module's available topic and the state, whose online field now
  // differs.
  EXPECT_EQ(changed.size(), 2u);
  EXPECT_EQ(changed["plant/line1/5/available"], "offline");

  // A full republish sends every topic again.
  published.Forget();
  // After Forget, every message counts as new again.
  EXPECT_EQ(published.Changed(ModuleMessages(config, s)).size(), ModuleMessages(config, s).size());
}

TEST(MqttMapping, AFullRepublishIsDueAtTheStartAndThenEveryPeriod) {
  PublishedTopics published;
  // The first call is always due. The next is due only once 60000 ms have passed since 1000: not
  // at 60999, yes at 61000. The period then restarts from 61000, so 61001 is not due.
  EXPECT_TRUE(published.RepublishDue(1000, 60000));
  EXPECT_FALSE(published.RepublishDue(60999, 60000));
  EXPECT_TRUE(published.RepublishDue(61000, 60000));
  EXPECT_FALSE(published.RepublishDue(61001, 60000));
}

TEST(MqttMapping, TheGatewaysStatusAndItsWill) {
  const GatewayConfig config = Config();
  // The gateway's own status topic sits directly under prefix/line, with no module address.
  EXPECT_EQ(GatewayStatusMessage(config, true), (MqttMessage{"plant/line1/status", "online"}));
  EXPECT_EQ(GatewayStatusMessage(config, false), (MqttMessage{"plant/line1/status", "offline"}));
  // A negative time gives empty text. 951782400123 checks a leap day and the millisecond part.
  EXPECT_EQ(UtcTimeText(-1), "");
  EXPECT_EQ(UtcTimeText(951782400123), "2000-02-29T00:00:00.123Z");
}

TEST(HaDiscovery, EachPointHasAValidConfigWithStableIds) {
  const GatewayConfig config = Config();
  auto s = Read();
  // Identity and Version become the device's model and sw_version in each config.
  s.image.Identity = "KORVEX88-DIO";
  s.image.Version = "V2.1";
  std::map<std::string, nlohmann::json> configs;
  for (const auto& m : DiscoveryMessages(config, s)) {
    EXPECT_TRUE(m.retain);
    // Every discovery config must be retained.
    configs[m.topic] = nlohmann::json::parse(m.payload);  // throws on JSON that is not valid
  }
  // Config topics take the form homeassistant/<component>/<node>/<object>/config, where the node
  // is korvex88_<line>_<address>.
  const auto& di = configs.at("homeassistant/binary_sensor/korvex88_line1_5/di1/config");
  EXPECT_EQ(di["unique_id"], "korvex88_line1_5_di1");
  EXPECT_EQ(di["default_entity_id"], "binary_sensor.korvex88_line1_5_di1");
  EXPECT_FALSE(di.contains("object_id"));  // refused by Home Assistant since 2026.4
  EXPECT_EQ(di["state_topic"], "plant/line1/5/di/1");
  EXPECT_EQ(di["payload_on"], "ON");
  EXPECT_EQ(di["device"]["identifiers"][0], "korvex88_line1_5");
  EXPECT_EQ(di["device"]["name"], "Pump room");
  EXPECT_EQ(di["device"]["model"], "KORVEX88-DIO");
  EXPECT_EQ(di["device"]["sw_version"], "V2.1");
  EXPECT_EQ(di["availability"][0]["topic"], "plant/line1/status");
  // Availability lists the gateway status first, then the module's own available topic.
  EXPECT_EQ(di["availability"][1]["topic"], "plant/line1/5/available");

  const auto& out = configs.at("homeassistant/switch/korvex88_line1_5/do3/config");
  EXPECT_EQ(out["unique_id"], "korvex88_line1_5_do3");
  EXPECT_EQ(out["command_topic"], "plant/line1/5/do/3/set");
  EXPECT_EQ(out["state_topic"], "plant/line1/5/do/3");
  const auto& v = configs.at("homeassistant/switch/korvex88_line1_5/v16/config");
  EXPECT_EQ(v["command_topic"], "plant/line1/5/v/16/set");
  EXPECT_EQ(configs.at("homeassistant/sensor/korvex88_line1_5/counter16/config")["state_topic"], "plant/line1/5/counter/16");
  const auto& mode = configs.at("homeassistant/select/korvex88_line1_5/mode/config");
  EXPECT_EQ(mode["options"], nlohmann::json::array({"run", "debug"}));
  EXPECT_EQ(mode["command_topic"], "plant/line1/5/mode/set");
  // There is no DOout12, so do12 gets no config.
  EXPECT_FALSE(configs.count("homeassistant/switch/korvex88_line1_5/do12/config"));

  // Every command topic a config names is one the gateway takes.
  for (const auto& [topic, c] : configs) {
    // Only configs that name a command topic are checked. The mode select takes one of its
    // options, and switches take "ON".
    if (!c.contains("command_topic")) continue;
    const std::string payload = c.contains("options") ? "run" : "ON";
    // ParseCommand must turn each such topic and payload into a GatewayCommand rather than the
    // alternative it returns on refusal.
    EXPECT_TRUE(std::holds_alternative<GatewayCommand>(ParseCommand(config, c["command_topic"], payload))) << topic;
  }
  // Ids unique across the module, and the same at the next start.
  std::vector<std::string> ids;
  for (const auto& [topic, c] : configs) ids.push_back(c["unique_id"]);
  std::sort(ids.begin(), ids.end());
  // After sorting, adjacent_find finds any two equal ids next to each other. Reaching end means
  // every id is unique.
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
  // Two calls on the same input must give identical messages, which keeps ids and payloads stable
  // across restarts.
  EXPECT_EQ(DiscoveryMessages(config, s), DiscoveryMessages(config, s));
}

TEST(HaDiscovery, ALineNameANodeCannotCarryIsKeptApartByItsCheck) {
  GatewayConfig a = Config(), b = Config();
  a.lineName = "车间 1";
  b.lineName = "车间 2";
  // The two line names differ only in characters outside the allowed set, yet their nodes must
  // still differ.
  EXPECT_NE(DiscoveryNode(a, 5), DiscoveryNode(b, 5));
  for (const char c : DiscoveryNode(a, 5))
    EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-') << DiscoveryNode(a, 5);
}

TEST(HaDiscovery, AModuleThatLeftTheConfigurationIsRemoved) {
  const GatewayConfig config = Config();  // modules 5 and 17
  const std::vector<std::string> seen = {
      "homeassistant/switch/korvex88_line1_5/do3/config",     // kept
      "homeassistant/switch/korvex88_line1_9/do3/config",     // module 9 left
      "homeassistant/select/korvex88_line1_9/mode/config",    // module 9 left
      "homeassistant/switch/korvex88_line2_9/do3/config",     // another line's
      "homeassistant/switch/korvex88_line1_2_9/do3/config",   // line "line1_2"'s
      "homeassistant/switch/korvex88_line1_05/do3/config",    // no node of ours
      "homeassistant/switch/korvex88_line1_9/do3/config/x",   // no config topic
      "homeassistant/light/other_device/x/config",
  };
  // A config is removed only when it has exactly the node form of this line with an address that
  // is not configured. Other lines, "line1_2", the leading-zero "05", a topic with a trailing
  // level and foreign devices are all left alone.
  const auto removed = DiscoveryRemovals(config, seen);
  ASSERT_EQ(removed.size(), 2u);
  // A removal is the same topic with an empty payload, in the order the topics were seen.
  EXPECT_EQ(removed[0], (MqttMessage{"homeassistant/switch/korvex88_line1_9/do3/config", ""}));
  EXPECT_EQ(removed[1].topic, "homeassistant/select/korvex88_line1_9/mode/config");
}

}  // namespace
