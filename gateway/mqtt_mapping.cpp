/*
 * Turns a module's status into the MQTT messages of its topics, and keeps what was last published
 * on each topic so that only changes go out. ModuleMessages builds the full set every time.
 * PublishedTopics::Changed filters that set, and RepublishDue tells when to Forget and send
 * everything again.
 */
#include "gateway/mqtt_mapping.h"

#include <chrono>

#include "cli/module_report.h"
#include "shell/number_text.h"

namespace {

std::string N(int64_t n) { return PlainDecimal(n); }
const char* OnOff(int16_t bit) { return bit ? "ON" : "OFF"; }

// Sends one ON/OFF message per bit, numbered from `first`, with `suffix` after the number: di from
// 1 gives di/1..di/23, and do from 0 gives do/0..do/11.
template <std::size_t K, typename T>
void Points(std::vector<MqttMessage>& out, const std::string& base, const char* kind, const std::array<T, K>& values,
            int first, const char* suffix = "") {
  for (std::size_t i = 0; i < K; ++i)
    out.push_back({base + "/" + kind + "/" + N(first + static_cast<int>(i)) + suffix, OnOff(values[i])});
}

// Sends one message per value, numbered from 1, with the value in plain decimal.
template <std::size_t K>
void Values(std::vector<MqttMessage>& out, const std::string& base, const char* kind, const std::array<int32_t, K>& values) {
  for (std::size_t i = 0; i < K; ++i) out.push_back({base + "/" + kind + "/" + N(static_cast<int>(i) + 1), N(values[i])});
}

}  // namespace

std::string LineTopic(const GatewayConfig& config) { return config.topicPrefix + "/" + config.lineName; }

std::string ModuleTopic(const GatewayConfig& config, int address) { return LineTopic(config) + "/" + N(address); }

MqttMessage GatewayStatusMessage(const GatewayConfig& config, bool online) {
  return {LineTopic(config) + "/status", online ? "online" : "offline"};
}

std::string UtcTimeText(int64_t unixMs) {
  // A negative input, including the -1 of no reply yet, gives an empty string.
  if (unixMs < 0) return {};
  using namespace std::chrono;
  const sys_time<milliseconds> at{milliseconds(unixMs)};
  const auto day = floor<days>(at);
  const year_month_day date{day};
  const hh_mm_ss<milliseconds> time{at - day};
  // 61250 ms past a midnight ends in T00:01:01.250Z.
  return ZeroPadded(static_cast<int>(date.year()), 4) + "-" + ZeroPadded(static_cast<unsigned>(date.month()), 2) + "-" +
         ZeroPadded(static_cast<unsigned>(date.day()), 2) + "T" + ZeroPadded(time.hours().count(), 2) + ":" +
         ZeroPadded(time.minutes().count(), 2) + ":" + ZeroPadded(time.seconds().count(), 2) + "." +
         ZeroPadded(time.subseconds().count(), 3) + "Z";
}

std::vector<MqttMessage> ModuleMessages(const GatewayConfig& config, const ModuleStatus& s) {
  const std::string base = ModuleTopic(config, s.module.address);
  const ModuleImage& m = s.image;
  std::vector<MqttMessage> out;

  Json state = ModuleJson(m, ModulePlace{s.module.address, s.module.ascii, s.module.rateIndex});
  state["name"] = s.module.name;
  state["online"] = s.online;
  state["identity"] = m.Identity;
  state["version"] = m.Version;
  // The key is taken before last_reply is set, so a new reply time alone does not count as a
  // change.
  const std::string key = state.dump();
  state["last_reply"] = s.lastReplyUnixMs < 0 ? Json() : Json(UtcTimeText(s.lastReplyUnixMs));
  out.push_back({base + "/state", state.dump(), true, key});
  out.push_back({base + "/available", s.online ? "online" : "offline"});

  if (m.Known(ImagePart::BitImage)) {
    Points(out, base, "di", m.Di, 1);
    Points(out, base, "do", m.Do, 0);
    Points(out, base, "v", m.V, 1);
  }
  if (m.Known(ImagePart::TimerFlags)) Points(out, base, "timer", m.TimerFlags, 1, "/flag");
  if (m.Known(ImagePart::CounterFlags)) Points(out, base, "counter", m.CounterFlags, 1, "/flag");
  if (m.Known(ImagePart::TimerValues)) Values(out, base, "timer", m.TimerValues);
  if (m.Known(ImagePart::CounterValues)) Values(out, base, "counter", m.CounterValues);
  // A nonzero RunState means debug.
  if (m.Known(ImagePart::RunState)) out.push_back({base + "/mode", m.RunState ? "debug" : "run"});
  return out;
}

std::vector<MqttMessage> PublishedTopics::Changed(const std::vector<MqttMessage>& now) {
  std::vector<MqttMessage> out;
  for (const MqttMessage& m : now) {
    const std::string& key = m.changeKey.empty() ? m.payload : m.changeKey;
    // A topic seen for the first time is stored and sent; otherwise it is sent only when its key
    // differs. A topic that appears twice in `now` is compared with the first of the two.
    auto [at, fresh] = last_.try_emplace(m.topic, key);
    if (!fresh && at->second == key) continue;
    at->second = key;
    out.push_back(m);
  }
  return out;
}

bool PublishedTopics::RepublishDue(int64_t nowMs, int64_t everyMs) {
  // The first call, with lastFullMs_ at -1, is always due. After that, with everyMs 60000 and the
  // last republish at 10000, the next is due at 70000, not at 69999.
  if (lastFullMs_ >= 0 && nowMs - lastFullMs_ < everyMs) return false;
  lastFullMs_ = nowMs;
  return true;
}
