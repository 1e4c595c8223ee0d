/*
 * Turns korvex88-gateway's command-line words into GatewayArgs. ParseGatewayArgs walks the words
 * once, splitting an inline "--opt=value" or taking the next word as the value. It either records
 * which file to read (--config, --check-config, --instance) or builds a GatewayConfig from the
 * settings options. Those settings go through the fault functions the YAML reader uses, and
 * HostAndPort lends the network port name parser to every HOST:PORT. The first fault ends the
 * parse with its text in `error`, and a file given together with settings is refused.
 */
#include "gateway/gateway_args.h"

#include <algorithm>
#include <cctype>

#include "link/network_port_name.h"
#include "shell/number_text.h"
#include "shell/placed_text.h"
#include "shell/startup.h"
#include "shell/translation.h"

namespace {

// The broker port ParseBrokerUrl appends when the URL names none.
constexpr int kMqttPort = 1883;

// Only decimal digits, from 1 to 12 of them; signs, blanks and longer runs are refused before
// ParseWholeNumber sees them.
bool AllDigits(const std::string& text) {
  return !text.empty() && text.size() <= 12 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<std::string> Split(const std::string& text, char at) {
  // Starts with one empty part, so there is always one more part than separators: "" gives {""},
  // and "5:rtu:" gives {"5", "rtu", ""}.
  std::vector<std::string> parts(1);
  for (const char c : text) {
    if (c == at) parts.emplace_back();
    else parts.back() += c;
  }
  return parts;
}

// HOST:PORT checked as a network port name's host and port are.
std::optional<GatewayListen> HostAndPort(const std::string& text) {
  std::string why;
  const auto parsed = ParseNetworkPortName("socket://" + text, why);
  if (!parsed) return std::nullopt;
  return GatewayListen{parsed->Host, parsed->Port};
}

// ADDR:FRAMING[:RATE], as korvex88-sim takes a module.
bool ParseModule(const std::string& text, GatewayModule& m, std::string& error) {
  const auto parts = Split(text, ':');
  // With fewer than two parts the address stays empty, and the `!address ||` below short-circuits
  // before parts[1] is read, so a one-part text never indexes past the end.
  const auto address = parts.size() >= 2 && parts.size() <= 3 && AllDigits(parts[0])
                           ? ParseWholeNumber(parts[0], 1, 247) : std::nullopt;
  if (!address || (parts[1] != "rtu" && parts[1] != "ascii")) {
    error = Placed(Tr("Gateway", "--module %1：须为 地址:帧格式[:波特率]，地址 1 到 247，帧格式 rtu 或 ascii"), {text});
    return false;
  }
  m.address = static_cast<int>(*address);
  m.ascii = parts[1] == "ascii";
  // The default name keeps the address text as it was written, whereas a module read from a file
  // is named from its parsed number.
  m.name = "KORVEX88 " + parts[0];
  if (parts.size() == 3) {
    // The rate is matched by exact text against kLineRates and kept as its index; with no third
    // part, rateIndex keeps the GatewayModule default.
    const auto* rate = std::find_if(kLineRates, kLineRates + kLineRateCount, [&](const char* r) { return parts[2] == r; });
    if (rate == kLineRates + kLineRateCount) {
      error = Placed(Tr("Gateway", "--module %1：波特率须为 1200、2400、4800、9600、19200 或 38400"), {text});
      return false;
    }
    m.rateIndex = static_cast<int>(rate - kLineRates);
  }
  return true;
}

// Any option outside this list, other than --help, -h and --version, is reported as unknown; each
// listed one needs a value, inline or in the next word.
bool TakesValue(const std::string& option) {
  static const char* const kValued[] = {"--config", "--check-config", "--instance", "--port", "--module", "--broker",
                                        "--prefix", "--line", "--poll-interval-ms", "--modbus-tcp", "--share"};
  return std::any_of(std::begin(kValued), std::end(kValued), [&](const char* o) { return option == o; });
}

}  // namespace

bool ParseBrokerUrl(const std::string& url, GatewayBroker& broker, std::string& error) {
  const std::string scheme = "mqtt://";
  const std::string rest = url.compare(0, scheme.size(), scheme) == 0 ? url.substr(scheme.size()) : std::string();
  // Without a port after the host (an IPv6 host ends with its bracket), the protocol's own.
  const bool hasPort = rest.rfind(':') != std::string::npos && (rest.find(']') == std::string::npos || rest.rfind(':') > rest.find(']'));
  // "host:8883" has a colon and no bracket, so it passes as it is; "[::1]" has its last colon
  // before ']', so ":1883" is appended; "[::1]:1884" keeps its port.
  const auto parsed = rest.empty() ? std::nullopt : HostAndPort(hasPort ? rest : rest + ":" + PlainDecimal(kMqttPort));
  if (!parsed) {
    error = Placed(Tr("Gateway", "--broker %1：须为 mqtt://主机[:端口]"), {url});
    return false;
  }
  broker.host = parsed->address;
  broker.port = parsed->port;
  return true;
}

bool ParseGatewayArgs(const std::vector<std::string>& args, GatewayArgs& out, std::string& error) {
  // Settings gather in a local config, which is copied into `out` only at the very end, after
  // every check has passed.
  out = GatewayArgs{};
  GatewayConfig config;
  bool anySetting = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string option = args[i];
    std::string value;
    const std::size_t equals = option.find('=');
    // Only words starting with "--" are split, at their first '=': "--line=a=b" gives "--line" and
    // "a=b", while "-h=x" stays whole and is reported unknown.
    const bool inline_ = option.rfind("--", 0) == 0 && equals != std::string::npos;
    if (inline_) {
      value = option.substr(equals + 1);
      option.resize(equals);
    }
    // Help and version are noted without stopping, so later words are still checked; either one
    // then makes the parse succeed before the file and settings rules below.
    if (option == "--help" || option == "-h") {
      out.help = true;
      continue;
    }
    if (option == "--version") {
      out.version = true;
      continue;
    }
    if (!TakesValue(option)) {
      error = Placed(Tr("Gateway", "不认识的参数“%1”"), {args[i]});
      return false;
    }
    if (!inline_) {
      if (i + 1 >= args.size()) {
        error = Placed(Tr("Gateway", "%1 须带一个值"), {option});
        return false;
      }
      // The next word is taken as the value even when it starts with "--".
      value = args[++i];
    }
    if (option == "--instance") {
      // Names a file under /etc/korvex88: no path of its own.
      const bool plain = !value.empty() && value[0] != '.' &&
                         std::all_of(value.begin(), value.end(), [](char c) {
                           return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
                         });
      if (!plain) {
        error = Placed(Tr("Gateway", "--instance %1：只能含字母、数字、“-”、“_”和“.”"), {value});
        return false;
      }
      out.instance = value;
      continue;
    }
    if (option == "--config" || option == "--check-config") {
      if (value.empty()) {
        error = Placed(Tr("Gateway", "%1 须带一个值"), {option});
        return false;
      }
      out.configFile = value;
      // Both options share configFile; when both are given, the later one decides the file and
      // whether only a check is done.
      out.checkOnly = option == "--check-config";
      continue;
    }
    // Every option that reaches this point is a setting, and anySetting is what makes a file plus
    // settings a conflict below.
    anySetting = true;
    if (option == "--port") {
      if (const std::string why = PortNameFault(value); !why.empty()) {
        error = "--port: " + why;
        return false;
      }
      config.port = value;
    } else if (option == "--module") {
      GatewayModule m;
      if (!ParseModule(value, m, error)) return false;
      // Two --module options with one address are refused, as two modules with one address in a
      // file are.
      if (std::any_of(config.modules.begin(), config.modules.end(), [&](const GatewayModule& o) { return o.address == m.address; })) {
        error = Placed(Tr("Gateway", "--module %1：地址 %2 已有一个模块"), {value, PlainDecimal(m.address)});
        return false;
      }
      config.modules.push_back(m);
    } else if (option == "--broker") {
      GatewayBroker broker;
      if (!ParseBrokerUrl(value, broker, error)) return false;
      config.broker = broker;
    } else if (option == "--prefix") {
      if (const std::string why = TopicPrefixFault(value); !why.empty()) {
        error = "--prefix: " + why;
        return false;
      }
      config.topicPrefix = value;
    } else if (option == "--line") {
      if (const std::string why = TopicLevelFault(value); !why.empty()) {
        error = "--line: " + why;
        return false;
      }
      config.lineName = value;
    } else if (option == "--poll-interval-ms") {
      // 0 means no pause between passes; 3600000 ms is one hour.
      const auto ms = AllDigits(value) ? ParseWholeNumber(value, 0, 3600000) : std::nullopt;
      if (!ms) {
        error = Placed(Tr("Gateway", "--poll-interval-ms %1：须为 0 到 3600000 之间的整数"), {value});
        return false;
      }
      config.pollIntervalMs = static_cast<int>(*ms);
    } else {  // --modbus-tcp, --share
      const auto listen = HostAndPort(value);
      if (!listen) {
        error = Placed(Tr("Gateway", "%1 %2：须为 主机:端口"), {option, value});
        return false;
      }
      // allowWrites is always false for a Modbus TCP server given here.
      if (option == "--share") config.share = *listen;
      else config.modbusTcp = GatewayModbusTcp{*listen, false};
    }
  }
  // "--help --config a --port b" returns true without its file and settings conflict being
  // reported.
  if (out.help || out.version) return true;
  if (!out.instance.empty() && !out.configFile.empty()) {
    error = Tr("Gateway", "--instance 与 --config 只能用其一");
    return false;
  }
  // A file or instance alone is enough here; its values are read and checked later.
  if (!out.configFile.empty() || !out.instance.empty()) {
    if (anySetting) {
      error = Tr("Gateway", "配置文件与 --port、--module、--broker 等设置只能用其一");
      return false;
    }
    return true;
  }
  if (!anySetting) {
    // Started as a service with nothing on its command line: the system's configuration.
    out.configFile = kDefaultGatewayConfig;
    return true;
  }
  // Port and at least one module have no default; CheckGatewayConfig then adds the need for a
  // broker, Modbus TCP or share, and only its first fault is reported.
  if (config.port.empty()) {
    error = Tr("Gateway", "缺少 --port");
    return false;
  }
  if (config.modules.empty()) {
    error = Tr("Gateway", "至少须给出一个 --module");
    return false;
  }
  std::vector<ConfigError> faults;
  CheckGatewayConfig(config, faults);
  if (!faults.empty()) {
    error = faults.front().text;
    return false;
  }
  // The client id follows the final line name, so "--line a --line b" gives "korvex88-b".
  if (config.broker) config.broker->clientId = "korvex88-" + config.lineName;
  out.config = config;
  return true;
}

// Only the usage lines stay untranslated; the description and option list go through Tr.
std::string GatewayUsageText() {
  return "Usage: korvex88-gateway [--config FILE | --instance NAME]\n"
         "  or:  korvex88-gateway --check-config FILE\n"
         "  or:  korvex88-gateway --port PORT --module ADDR:FRAMING[:RATE]... --broker mqtt://HOST[:PORT]\n"
         "                        [--prefix P] [--line NAME] [--poll-interval-ms MS]\n"
         "                        [--modbus-tcp HOST:PORT] [--share HOST:PORT]\n"
         "\n" +
         Tr("Gateway",
            "轮询一条线路上的 KORVEX88 模块（输入、输出、V 位、定时器、计数器、运行状态、系统参数），\n"
            "把它们发布到 MQTT 代理（含 Home Assistant 自动发现），并执行发回的输出与状态命令。\n"
            "\n"
            "选项：\n"
            "  --config FILE          读取配置文件（YAML）；不带任何设置时读取 /etc/korvex88/gateway.yaml\n"
            "  --instance NAME        读取 /etc/korvex88/NAME.yaml，没有此文件时读取 /etc/korvex88/gateway.yaml\n"
            "                         （systemd 服务 korvex88-gateway@NAME 如此启动）\n"
            "  --check-config FILE    只检查配置文件：无误时退出码 0，否则列出每个错误并以 2 退出\n"
            "  --port PORT            串行口：设备（/dev/ttyUSB0）、socket://主机:端口 或 rfc2217://主机:端口\n"
            "  --module ADDR:FRAMING[:RATE]\n"
            "                         一个模块：地址 1-247，帧格式 rtu 或 ascii，波特率（默认 9600）；可重复\n"
            "  --broker mqtt://HOST[:PORT]\n"
            "                         MQTT 代理（默认端口 1883）\n"
            "  --prefix P             主题前缀（默认 korvex88）\n"
            "  --line NAME            线路名，主题的第二级（默认 line1）\n"
            "  --poll-interval-ms MS  每轮轮询之后的间隔\n"
            "  --help                 显示此帮助\n"
            "  --version              显示版本\n"
            "\n"
            "主题：PREFIX/LINE/ADDR/state（整个模块的 JSON）、.../di/1、.../do/0、.../v/1、.../timer/1、\n"
            ".../counter/1、.../mode、.../available；命令：.../do/N/set、.../v/N/set（ON/OFF）、\n"
            ".../mode/set（run/debug），结果在 .../result。\n"
            "\n"
            "退出码：0 正常，2 参数或配置有误。\n");
}
