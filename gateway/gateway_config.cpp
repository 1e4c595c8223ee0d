/*
 * Reads and checks the gateway's YAML configuration. ReadGatewayConfig loads the document with
 * yaml-cpp. A Reader then walks it map by map (ReadLine and ReadModule for the line, ReadBroker,
 * ReadListen for the two services), filling a GatewayConfig over its defaults. Each fault is
 * recorded with its line and key path rather than stopping at the first one. The free fault
 * functions return empty text or a reason and are shared with the command-line parser. A
 * configuration is returned only when the read added no fault and the whole-configuration check
 * passed.
 */
#include "gateway/gateway_config.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <map>

#include "link/network_port_name.h"
#include "shell/number_text.h"
#include "shell/placed_text.h"
#include "shell/startup.h"
#include "shell/translation.h"

namespace {

constexpr int kFirstStation = 1;
constexpr int kLastStation = 247;  // 248..255 are no station of a Modbus line

std::string Text(int64_t n) { return PlainDecimal(n); }

// yaml-cpp counts lines from 0; people from 1.
int LineOf(const YAML::Node& node) {
  const int line = node.Mark().line;
  // A mark with no position has a negative line, which becomes 0, the value ConfigErrorText leaves
  // out of its message.
  return line >= 0 ? line + 1 : 0;
}

// A list, map or missing node reads as empty text, which every caller's check then refuses.
std::string Scalar(const YAML::Node& node) { return node.IsScalar() ? node.Scalar() : std::string(); }

// Walks the document, one map at a time, and notes every fault with its place.
class Reader {
 public:
  // The Reader holds a reference to the caller's vector, so that vector must outlive it; faults
  // are only ever appended.
  explicit Reader(std::vector<ConfigError>& errors) : errors_(errors) {}

  void Fault(const YAML::Node& at, const std::string& key, const std::string& text) {
    errors_.push_back({LineOf(at), key, text});
  }

  // A mapping whose keys are all among `known`; each other key is named as unknown.
  bool Map(const YAML::Node& node, const std::string& path, std::initializer_list<const char*> known) {
    // Only a non-map returns false; unknown and repeated keys are faults but reading goes on, so
    // one run reports them all.
    if (!node.IsMap()) {
      Fault(node, path, Tr("Gateway", "须为一组“键: 值”"));
      return false;
    }
    // yaml-cpp keeps a key given twice without a word; the second may be a slip that
    // would otherwise be read as though it were the one meant.
    std::map<std::string, int> lines;
    // `lines` keeps the first line of each known key, so every later copy gets a fault pointing
    // back to it; unknown keys are not tracked and each copy is reported.
    for (const auto& entry : node) {
      const std::string key = Scalar(entry.first);
      if (std::none_of(known.begin(), known.end(), [&](const char* k) { return key == k; }))
        Fault(entry.first, Join(path, key), Tr("Gateway", "没有这一项"));
      else if (const auto [at, fresh] = lines.emplace(key, LineOf(entry.first)); !fresh)
        Fault(entry.first, Join(path, key), Placed(Tr("Gateway", "这一项已在第 %1 行给出"), {Text(at->second)}));
    }
    return true;
  }

  // The node under `key`, or an undefined one (noted when the key is required).
  YAML::Node Get(const YAML::Node& map, const std::string& path, const char* key, bool required) {
    YAML::Node node = map[key];
    // A missing key has no place of its own, so the fault takes the enclosing map's line.
    if (!node.IsDefined() && required) Fault(map, Join(path, key), Tr("Gateway", "缺少这一项"));
    return node;
  }

  // The typed readers return false when the key is absent or faulty and then leave `out`
  // untouched, so the GatewayConfig default stays.
  bool String(const YAML::Node& map, const std::string& path, const char* key, std::string& out, bool required = false) {
    const YAML::Node node = Get(map, path, key, required);
    if (!node.IsDefined()) return false;
    if (!node.IsScalar()) {
      Fault(node, Join(path, key), Tr("Gateway", "须为一个文本值"));
      return false;
    }
    out = node.Scalar();
    return true;
  }

  bool Int(const YAML::Node& map, const std::string& path, const char* key, int64_t lo, int64_t hi, int& out,
           bool required = false) {
    const YAML::Node node = Get(map, path, key, required);
    if (!node.IsDefined()) return false;
    const std::string text = Scalar(node);
    // Only plain digits count: "-1", "+5", "5.0" and "0x10" are all refused with the range
    // message.
    const bool digits = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    const auto value = digits && text.size() <= 12 ? ParseWholeNumber(text, lo, hi) : std::nullopt;
    if (!value) {
      Fault(node, Join(path, key),
            Placed(Tr("Gateway", "须为 %1 到 %2 之间的整数，不是“%3”"), {Text(lo), Text(hi), Shown(node)}));
      return false;
    }
    out = static_cast<int>(*value);
    return true;
  }

  bool Bool(const YAML::Node& map, const std::string& path, const char* key, bool& out) {
    const YAML::Node node = Get(map, path, key, false);
    if (!node.IsDefined()) return false;
    const std::string text = Scalar(node);
    // Only the exact texts true and false are taken; yes, True or on are refused.
    if (text == "true" || text == "false") {
      out = text == "true";
      return true;
    }
    Fault(node, Join(path, key), Placed(Tr("Gateway", "须为 true 或 false，不是“%1”"), {Shown(node)}));
    return false;
  }

  // The root's path is empty, so its keys appear bare, as "topic_prefix", and nested ones dotted,
  // as "broker.tls.ca_file".
  static std::string Join(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
  }

  // A value as the file writes it, for a message: a list or map by its kind.
  static std::string Shown(const YAML::Node& node) {
    if (node.IsScalar()) return node.Scalar();
    if (node.IsSequence()) return Tr("Gateway", "一个列表");
    if (node.IsMap()) return Tr("Gateway", "一组键值");
    return {};
  }

 private:
  std::vector<ConfigError>& errors_;
};

std::optional<int> RateIndexOf(const std::string& text) {
  for (int k = 0; k < kLineRateCount; ++k)
    if (text == kLineRates[k]) return k;
  return std::nullopt;
}

void ReadModule(Reader& r, const YAML::Node& node, const std::string& path, GatewayConfig& config,
                std::map<int, int>& linesByAddress) {
  if (!r.Map(node, path, {"address", "framing", "rate", "name"})) return;
  GatewayModule m;
  // The other keys are checked even when the address is missing or wrong, so their faults are
  // reported as well.
  const bool haveAddress = r.Int(node, path, "address", kFirstStation, kLastStation, m.address, true);
  std::string framing = "rtu";
  // A bad framing is reported, and ascii stays false because the text is not "ascii".
  if (r.String(node, path, "framing", framing) && framing != "rtu" && framing != "ascii")
    r.Fault(node["framing"], path + ".framing", Placed(Tr("Gateway", "帧格式须为 rtu 或 ascii，不是“%1”"), {framing}));
  m.ascii = framing == "ascii";
  std::string rate;
  if (r.String(node, path, "rate", rate)) {
    if (const auto k = RateIndexOf(rate)) m.rateIndex = *k;
    else
      r.Fault(node["rate"], path + ".rate",
              Placed(Tr("Gateway", "波特率须为 1200、2400、4800、9600、19200 或 38400，不是“%1”"), {rate}));
  }
  // Without a name, address 12 gives "KORVEX88 12".
  if (!r.String(node, path, "name", m.name)) m.name = "KORVEX88 " + Text(m.address);
  if (!haveAddress) return;
  // The first module with an address wins; a later one gets a fault naming the first one's line
  // and is not added.
  const auto [at, fresh] = linesByAddress.emplace(m.address, LineOf(node));
  if (!fresh) {
    r.Fault(node["address"], path + ".address",
            Placed(Tr("Gateway", "地址 %1 已有一个模块（第 %2 行）"), {Text(m.address), Text(at->second)}));
    return;
  }
  config.modules.push_back(m);
}

void ReadLine(Reader& r, const YAML::Node& node, GatewayConfig& config) {
  const std::string path = "line";
  if (!r.Map(node, path, {"name", "port", "poll_interval_ms", "modules"})) return;
  if (r.String(node, path, "name", config.lineName))
    if (const std::string why = TopicLevelFault(config.lineName); !why.empty()) r.Fault(node["name"], "line.name", why);
  if (r.String(node, path, "port", config.port, true))
    if (const std::string why = PortNameFault(config.port); !why.empty()) r.Fault(node["port"], "line.port", why);
  r.Int(node, path, "poll_interval_ms", 0, 3600000, config.pollIntervalMs);
  const YAML::Node modules = r.Get(node, path, "modules", true);
  if (!modules.IsDefined()) return;
  // An empty list is refused like a missing one, so a read configuration always has at least one
  // module.
  if (!modules.IsSequence() || modules.size() == 0) {
    r.Fault(modules, "line.modules", Tr("Gateway", "须为一个列表，至少有一个模块"));
    return;
  }
  std::map<int, int> linesByAddress;
  // Modules are numbered from 1, so the first is "line.modules[1]"; linesByAddress spans the whole
  // list to catch repeated addresses.
  for (std::size_t i = 0; i < modules.size(); ++i)
    ReadModule(r, modules[i], "line.modules[" + Text(static_cast<int64_t>(i) + 1) + "]", config, linesByAddress);
}

void ReadBroker(Reader& r, const YAML::Node& node, GatewayConfig& config) {
  const std::string path = "broker";
  if (!r.Map(node, path, {"host", "port", "client_id", "username", "password", "password_file", "tls", "keepalive_s"}))
    return;
  GatewayBroker b;
  if (r.String(node, path, "host", b.host, true))
    if (const std::string why = HostFault(b.host); !why.empty()) r.Fault(node["host"], "broker.host", why);
  r.Int(node, path, "port", 1, 65535, b.port);
  r.String(node, path, "client_id", b.clientId);
  r.String(node, path, "username", b.username);
  const bool password = r.String(node, path, "password", b.password);
  const bool file = r.String(node, path, "password_file", b.passwordFile);
  // Both password forms together, or either one without a username, are faults; a username alone
  // is accepted.
  if (password && file)
    r.Fault(node["password_file"], "broker.password_file", Tr("Gateway", "password 与 password_file 只能给出一个"));
  if ((password || file) && b.username.empty())
    r.Fault(node, "broker.username", Tr("Gateway", "有密码时须给出用户名"));
  // A tls map is optional, but once given it must hold ca_file.
  if (const YAML::Node tls = node["tls"]; tls.IsDefined() && r.Map(tls, "broker.tls", {"ca_file"}))
    r.String(tls, "broker.tls", "ca_file", b.caFile, true);
  r.Int(node, path, "keepalive_s", 5, 65535, b.keepaliveS);
  config.broker = b;
}

// The address and port of a service; the caller has checked the map's keys.
void ReadListen(Reader& r, const YAML::Node& node, const std::string& path, GatewayListen& listen) {
  if (r.String(node, path, "address", listen.address))
    if (const std::string why = HostFault(listen.address); !why.empty()) r.Fault(node["address"], path + ".address", why);
  // The port is required only for share: modbus_tcp falls back to 1502 from GatewayModbusTcp,
  // while GatewayListen's own default port is 0.
  r.Int(node, path, "port", 1, 65535, listen.port, path == "share");
}

}  // namespace

std::string PortNameFault(const std::string& port) {
  if (port.empty()) return Tr("Gateway", "端口名不能为空");
  if (NamesNetworkPort(port)) {
    std::string why;
    return ParseNetworkPortName(port, why) ? std::string() : why;
  }
  // Any other text counts as a device name and is refused only for a space or control character;
  // whether the device exists is not checked.
  if (std::any_of(port.begin(), port.end(), [](unsigned char c) { return c <= ' '; }))
    return Placed(Tr("Gateway", "“%1”不是一个端口名：设备名、socket://主机:端口 或 rfc2217://主机:端口"), {port});
  return {};
}

std::string HostFault(const std::string& host) {
  // Judged as the host of a network port name is: an IPv6 address in its brackets.
  const std::string bracketed = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  std::string why;
  if (!host.empty() && host.front() != '[' && ParseNetworkPortName("socket://" + bracketed + ":1", why)) return {};
  return Placed(Tr("Gateway", "“%1”不是主机名或 IP 地址"), {host});
}

std::string TopicLevelFault(const std::string& level) {
  // Spaces are allowed in a level; only characters below space count as control characters.
  const bool bad = level.empty() || level.find_first_of("/+#") != std::string::npos ||
                   std::any_of(level.begin(), level.end(), [](unsigned char c) { return c < ' '; });
  return bad ? Placed(Tr("Gateway", "“%1”不能作为主题的一级：不能为空，也不能含 /、+、# 或控制字符"), {level}) : std::string();
}

std::string TopicPrefixFault(const std::string& prefix) {
  // A prefix may hold '/' between levels, as in "home/korvex88", but not at either end or twice in
  // a row, which would make an empty level.
  const bool bad = prefix.empty() || prefix.front() == '/' || prefix.back() == '/' ||
                   prefix.find("//") != std::string::npos || prefix.find_first_of("+#") != std::string::npos ||
                   std::any_of(prefix.begin(), prefix.end(), [](unsigned char c) { return c < ' '; });
  return bad ? Placed(Tr("Gateway", "“%1”不能作为主题前缀：不能为空，不能含 +、# 或空的一级"), {prefix}) : std::string();
}

void CheckGatewayConfig(const GatewayConfig& config, std::vector<ConfigError>& errors) {
  // The fault has no file position (0) and names the key broker.
  if (!config.broker && !config.modbusTcp && !config.share)
    errors.push_back({0, "broker", Tr("Gateway", "没有可服务的对象：须给出 broker、modbus_tcp 或 share 中的至少一项")});
}

std::string ConfigErrorText(const std::string& fileName, const ConfigError& e) {
  // A line of 0 and an empty key are left out, so the fault above reads "gateway.yaml: broker:
  // ...".
  std::string text = fileName;
  if (e.line > 0) text += ":" + Text(e.line);
  if (!e.key.empty()) text += ": " + e.key;
  return text + ": " + e.text;
}

std::optional<GatewayConfig> ReadGatewayConfig(const std::string& yaml, std::vector<ConfigError>& errors) {
  // Counting from the vector's current size lets a caller pass errors it already holds; only
  // faults added here decide the result.
  const std::size_t before = errors.size();
  YAML::Node loaded;
  try {
    loaded = YAML::Load(yaml);
  } catch (const YAML::Exception& e) {
    errors.push_back({e.mark.line >= 0 ? e.mark.line + 1 : 0, {}, Placed(Tr("Gateway", "不是有效的 YAML：%1"), {e.msg})});
    return std::nullopt;
  }
  const YAML::Node& root = loaded;
  Reader r(errors);
  GatewayConfig config;
  // An empty document loads as null and is reported as missing its required top-level key.
  if (!root.IsDefined() || root.IsNull()) {
    errors.push_back({0, "line", Tr("Gateway", "缺少这一项")});
    return std::nullopt;
  }
  // A yaml-cpp exception thrown while reading is recorded like a syntax fault; what was read by
  // then is kept, but the added fault empties the result.
  try {
    if (!r.Map(root, "", {"line", "broker", "topic_prefix", "republish_s", "modbus_tcp", "share"})) return std::nullopt;
    if (const YAML::Node line = r.Get(root, "", "line", true); line.IsDefined()) ReadLine(r, line, config);
    if (const YAML::Node broker = root["broker"]; broker.IsDefined()) ReadBroker(r, broker, config);
    if (r.String(root, "", "topic_prefix", config.topicPrefix))
      if (const std::string why = TopicPrefixFault(config.topicPrefix); !why.empty())
        r.Fault(root["topic_prefix"], "topic_prefix", why);
    // From 10 seconds up to 86400, which is one day.
    r.Int(root, "", "republish_s", 10, 86400, config.republishS);
    if (const YAML::Node tcp = root["modbus_tcp"]; tcp.IsDefined()) {
      GatewayModbusTcp server;
      if (r.Map(tcp, "modbus_tcp", {"address", "port", "allow_writes"})) {
        ReadListen(r, tcp, "modbus_tcp", server.listen);
        r.Bool(tcp, "modbus_tcp", "allow_writes", server.allowWrites);
      }
      config.modbusTcp = server;
    }
    if (const YAML::Node share = root["share"]; share.IsDefined()) {
      GatewayListen listen;
      if (r.Map(share, "share", {"address", "port"})) ReadListen(r, share, "share", listen);
      config.share = listen;
    }
  } catch (const YAML::Exception& e) {
    errors.push_back({e.mark.line >= 0 ? e.mark.line + 1 : 0, {}, Placed(Tr("Gateway", "不是有效的 YAML：%1"), {e.msg})});
  }
  // The default client id is built once the line is read, so a file naming its line pump gives
  // "korvex88-pump".
  if (config.broker && config.broker->clientId.empty()) config.broker->clientId = "korvex88-" + config.lineName;
  // The whole-configuration check runs only on a fault-free read, so a broker section that is not
  // a map is not also reported as nothing to serve.
  if (errors.size() == before) CheckGatewayConfig(config, errors);
  if (errors.size() != before) return std::nullopt;
  return config;
}
