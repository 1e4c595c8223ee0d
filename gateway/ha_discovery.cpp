/*
 * Builds Home Assistant's MQTT discovery configs for one module, and the empty retained configs
 * that withdraw those of modules no longer configured. NodePrefix links the two: DiscoveryNode
 * appends a station address to it when publishing, and DiscoveryRemovals strips it from topics
 * found on the broker to get that address back. Both therefore depend on the same line name and on
 * plain decimal addresses. Every module gets the fixed list from EntitiesOf, and each config
 * points at the topics that ModuleTopic and LineTopic give.
 */
#include "gateway/ha_discovery.h"

#include <algorithm>
#include <cstdint>

#include "cli/module_report.h"
#include "shell/number_text.h"

namespace {

constexpr const char* kDiscoveryPrefix = "homeassistant";

std::string N(int64_t n) { return PlainDecimal(n); }

// A node id keeps these bytes as they are; anything else, such as a space, a '/' or any byte of a
// multibyte character, becomes '_' in NodePrefix.
bool NodeChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// FNV-1a: the same name gives the same check on every machine and at every start.
std::string Check(const std::string& text) {
  uint32_t h = 2166136261u;
  for (const unsigned char c : text) h = (h ^ c) * 16777619u;
  static const char* const hex = "0123456789abcdef";
  std::string out;
  for (int shift = 28; shift >= 0; shift -= 4) out += hex[(h >> shift) & 0xF];
  return out;
}

std::string NodePrefix(const GatewayConfig& config) {
  std::string line;
  for (const char c : config.lineName) line += NodeChar(c) ? c : '_';
  // The check is added only when something was replaced. Names like "a b" and "a.b", both kept as
  // "a_b", still get different nodes unless their hashes collide, and a name that is already valid
  // is used as it is.
  if (line != config.lineName) line += "_" + Check(config.lineName);
  return "korvex88_" + line + "_";
}

struct Entity {
  std::string component;  // binary_sensor, switch, sensor, select
  std::string object;     // di1, do3, ...
  std::string name;
  std::string point;      // the point's topic under the module's
  // Set for the points Home Assistant may write; their command topic is the state topic plus
  // "/set".
  bool commands = false;
};

std::vector<Entity> EntitiesOf() {
  std::vector<Entity> out;
  // This makes 84 entities. Inputs are numbered from 1, outputs from 0, and V bits, timers and
  // counters from 1, then comes the mode. The sensors read the value topics, not the "/flag" ones.
  for (int i = 1; i <= 23; ++i) out.push_back({"binary_sensor", "di" + N(i), "DI" + N(i), "di/" + N(i)});
  for (int i = 0; i <= 11; ++i) out.push_back({"switch", "do" + N(i), "DOout" + N(i), "do/" + N(i), true});
  for (int i = 1; i <= 16; ++i) out.push_back({"switch", "v" + N(i), "V" + N(i), "v/" + N(i), true});
  for (int i = 1; i <= 16; ++i) out.push_back({"sensor", "timer" + N(i), "Timer " + N(i), "timer/" + N(i)});
  for (int i = 1; i <= 16; ++i) out.push_back({"sensor", "counter" + N(i), "Counter " + N(i), "counter/" + N(i)});
  out.push_back({"select", "mode", "Mode", "mode", true});
  return out;
}

}  // namespace

// Address 7 gives the prefix plus "7", never padded, which DiscoveryRemovals relies on when it
// rejects "07".
std::string DiscoveryNode(const GatewayConfig& config, int address) { return NodePrefix(config) + N(address); }

std::string DiscoveryFilter() { return std::string(kDiscoveryPrefix) + "/+/+/+/config"; }

std::vector<MqttMessage> DiscoveryMessages(const GatewayConfig& config, const ModuleStatus& s) {
  const std::string node = DiscoveryNode(config, s.module.address);
  const std::string base = ModuleTopic(config, s.module.address);
  Json device;
  device["identifiers"] = Json::array({node});
  device["name"] = s.module.name;
  device["manufacturer"] = "KORVEX88";
  device["model"] = s.image.Identity.empty() ? "KORVEX88" : s.image.Identity;
  if (!s.image.Version.empty()) device["sw_version"] = s.image.Version;
  // The serial comes from the same JSON a module read gives, and only once the parameters have
  // been read.
  if (s.image.ParamsKnown()) {
    const Json read = ModuleJson(s.image, ModulePlace{s.module.address, s.module.ascii, s.module.rateIndex});
    device["serial_number"] = read["params"]["product_serial"];
  }
  Json availability = Json::array();
  // With availability_mode "all" below, an entity is available only while both the gateway's
  // status and the module's own topic say online.
  for (const std::string& topic : {LineTopic(config) + "/status", base + "/available"})
    availability.push_back({{"topic", topic}, {"payload_available", "online"}, {"payload_not_available", "offline"}});

  std::vector<MqttMessage> out;
  for (const Entity& e : EntitiesOf()) {
    Json c;
    c["name"] = e.name;
    c["unique_id"] = node + "_" + e.object;
    // Home Assistant took object_id for this until 2026.4; now the entity id whole.
    c["default_entity_id"] = e.component + "." + node + "_" + e.object;
    c["state_topic"] = base + "/" + e.point;
    if (e.commands) c["command_topic"] = base + "/" + e.point + "/set";
    // Switches take ON and OFF both as the command they send and as the state they read, matching
    // the payloads of the module topics.
    if (e.component == "binary_sensor" || e.component == "switch") {
      c["payload_on"] = "ON";
      c["payload_off"] = "OFF";
      if (e.component == "switch") {
        c["state_on"] = "ON";
        c["state_off"] = "OFF";
      }
    } else if (e.component == "sensor") {
      c["state_class"] = "measurement";
    } else if (e.component == "select") {
      c["options"] = Json::array({"run", "debug"});
    }
    c["availability"] = availability;
    c["availability_mode"] = "all";
    c["device"] = device;
    out.push_back({std::string(kDiscoveryPrefix) + "/" + e.component + "/" + node + "/" + e.object + "/config", c.dump()});
  }
  return out;
}

std::vector<MqttMessage> DiscoveryRemovals(const GatewayConfig& config, const std::vector<std::string>& topics) {
  const std::string prefix = NodePrefix(config);
  std::vector<MqttMessage> out;
  for (const std::string& topic : topics) {
    // homeassistant/<component>/<node>/<object>/config
    std::vector<std::string> levels(1);
    // Levels start with one empty entry and each '/' opens another, so a leading or trailing '/'
    // adds an empty level and the size check drops the topic.
    for (const char c : topic) {
      if (c == '/') levels.emplace_back();
      else levels.back() += c;
    }
    if (levels.size() != 5 || levels[0] != kDiscoveryPrefix || levels[4] != "config") continue;
    const std::string& node = levels[2];
    if (node.size() <= prefix.size() || node.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string address = node.substr(prefix.size());
    // Allowing at most three digits keeps stoi well in range.
    if (address.size() > 3 || !std::all_of(address.begin(), address.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    const int a = std::stoi(address);
    if (N(a) != address) continue;  // "05": never a node this gateway made
    const bool kept = std::any_of(config.modules.begin(), config.modules.end(),
                                  [&](const GatewayModule& m) { return m.address == a; });
    // An empty retained payload clears the config on the broker, and Home Assistant then drops the
    // entity.
    if (!kept) out.push_back({topic, ""});
  }
  return out;
}
