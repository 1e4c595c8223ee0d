/*
 * Turns MQTT topics and payloads under the line's topic into module commands. A topic is split
 * into at most four levels after the line prefix. The address must belong to a configured module,
 * and the second level picks the target and the range its index must fall in. Topics that are not
 * a command for a configured module give monostate and go unanswered. Malformed commands for a
 * known module become refusals carrying that module's result topic and a reason that quotes the
 * payload shortened and made printable.
 */
#include "gateway/command_topics.h"

#include <algorithm>
#include <cctype>

#include "shell/number_text.h"
#include "shell/placed_text.h"
#include "shell/translation.h"

namespace {

// A payload longer than this is no command, and is not looked into.
constexpr std::size_t kLongestPayload = 32;

std::string N(int64_t n) { return PlainDecimal(n); }

std::string Trimmed(const std::string& text) {
  const char* const space = " \t\r\n";
  const std::size_t from = text.find_first_not_of(space);
  if (from == std::string::npos) return {};
  // " ON\r\n" gives "ON"; a payload of only whitespace gives an empty string.
  return text.substr(from, text.find_last_not_of(space) - from + 1);
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// 1..3 plain digits from lo to hi.
std::optional<int> Number(const std::string& text, int lo, int hi) {
  // At most three digits keeps stoi far from overflow.
  if (text.empty() || text.size() > 3 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  const int n = std::stoi(text);
  // Comparing the number printed back against the text rejects leading zeros: "07" becomes 7,
  // which prints as "7", so it is refused.
  if (n < lo || n > hi || N(n) != text) return std::nullopt;
  return n;
}

// A payload shown in a reason: printable and short.
std::string Shown(const std::string& payload) {
  std::string out;
  for (const unsigned char c : payload.substr(0, kLongestPayload)) out += c >= ' ' && c < 0x7F ? static_cast<char>(c) : '?';
  // A 40-byte payload shows its first 32 characters followed by "...".
  if (payload.size() > kLongestPayload) out += "...";
  return out;
}

}  // namespace

std::vector<std::string> CommandFilters(const GatewayConfig& config) {
  const std::string line = LineTopic(config);
  // Each '+' matches exactly one level, so these two filters cover tails such as "1/mode/set" and
  // "1/do/3/set".
  return {line + "/+/+/set", line + "/+/+/+/set"};
}

MqttMessage ResultMessage(const GatewayConfig& config, int address, const std::string& reason) {
  return {ModuleTopic(config, address) + "/result", reason.empty() ? "ok" : reason, false};
}

std::string OfflineReason(int address) {
  return Placed(Tr("Gateway", "地址 %1 的模块没有应答，命令未执行"), {N(address)});
}

std::string BusyReason(int waiting) {
  return Placed(Tr("Gateway", "已有 %1 条命令在等待，此命令未执行"), {N(waiting)});
}

std::string CommandText(const GatewayCommand& c) {
  switch (c.target) {
    case CommandTarget::Output: return "do/" + N(c.index) + "/set " + (c.on ? "ON" : "OFF");
    case CommandTarget::VBit: return "v/" + N(c.index) + "/set " + (c.on ? "ON" : "OFF");
    case CommandTarget::Mode: return std::string("mode/set ") + (c.on ? "debug" : "run");
  }
  return {};
}

CommandParse ParseCommand(const GatewayConfig& config, const std::string& topic, const std::string& payload) {
  const std::string line = LineTopic(config) + "/";
  // The topic must be strictly longer than the line prefix and its slash.
  if (topic.size() <= line.size() || topic.compare(0, line.size(), line) != 0) return std::monostate{};
  std::vector<std::string> levels(1);
  for (const char c : topic.substr(line.size())) {
    if (c == '/') levels.emplace_back();
    else levels.back() += c;
    // Splitting stops as soon as a fifth level starts, so an overlong topic is dropped without
    // being split further.
    if (levels.size() > 4) return std::monostate{};
  }
  if (levels.size() < 3 || levels.back() != "set") return std::monostate{};
  const auto address = Number(levels[0], 1, 247);
  // An address that is not a number or not on the line yields monostate, so no result topic is
  // published for it.
  if (!address || std::none_of(config.modules.begin(), config.modules.end(),
                               [&](const GatewayModule& m) { return m.address == *address; }))
    return std::monostate{};
  const std::string result = ModuleTopic(config, *address) + "/result";
  // For "k/line1/5/do/12/set" this leaves "do/12/set", which is used to name the command in
  // reasons.
  const std::string what = topic.substr(line.size() + levels[0].size() + 1);
  auto refuse = [&](const std::string& reason) { return CommandParse{CommandRefusal{result, reason}}; };

  GatewayCommand c;
  c.address = *address;
  const std::string& kind = levels[1];
  // mode takes exactly three levels; "5/mode/x/set" falls through to the not-writable refusal.
  if (levels.size() == 3 && kind == "mode") {
    c.target = CommandTarget::Mode;
  } else if (levels.size() == 4 && kind == "do") {
    c.target = CommandTarget::Output;
    const auto i = Number(levels[2], 0, 11);
    if (!i) return refuse(Placed(Tr("Gateway", "%1：没有这个输出；输出为 do/0 到 do/11"), {what}));
    c.index = *i;
  } else if (levels.size() == 4 && kind == "v") {
    c.target = CommandTarget::VBit;
    const auto i = Number(levels[2], 1, 16);
    if (!i) return refuse(Placed(Tr("Gateway", "%1：没有这个中间变量；中间变量为 v/1 到 v/16"), {what}));
    c.index = *i;
  } else {
    return refuse(Placed(Tr("Gateway", "%1：不能写；可写的为 do/N/set、v/N/set 与 mode/set"), {what}));
  }

  // A payload over 32 bytes becomes an empty value and is refused. Otherwise case and surrounding
  // whitespace are ignored, so " On " counts as on.
  const std::string value = payload.size() > kLongestPayload ? std::string() : Lower(Trimmed(payload));
  if (c.target == CommandTarget::Mode) {
    if (value != "run" && value != "debug")
      return refuse(Placed(Tr("Gateway", "%1：“%2”不是 run 或 debug"), {what, Shown(payload)}));
    c.on = value == "debug";
  } else {
    if (value != "on" && value != "off")
      return refuse(Placed(Tr("Gateway", "%1：“%2”不是 ON 或 OFF"), {what, Shown(payload)}));
    c.on = value == "on";
  }
  return c;
}
