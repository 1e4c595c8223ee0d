#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "gateway/gateway_config.h"
#include "protocol/module_image.h"

// What the gateway publishes of its line, as MQTT messages; no client in here. The
// topics of a module at station ADDR, under PREFIX/LINE/ADDR/:
//   state       retained JSON: korvex88-cli read --json's keys, with online and last_reply
//   available   online or offline
//   di/1..23, do/0..11, v/1..16, timer/1..16/flag, counter/1..16/flag   ON or OFF
//   timer/1..16, counter/1..16   the current value
//   mode        run or debug
// and of the gateway itself PREFIX/LINE/status: online, or offline (also its last will).
// A point is published once its part of the image has been read: unknown is not zero.

struct MqttMessage {
  std::string topic;
  std::string payload;
  bool retain = true;
  // What a change is judged by when it is not the whole payload: the state's JSON
  // without its last reply time, which would make every reply a change.
  std::string changeKey;

  bool operator==(const MqttMessage&) const = default;
};

// What the gateway knows of one module when it publishes it.
struct ModuleStatus {
  GatewayModule module;
  ModuleImage image;
  bool online = false;
  int64_t lastReplyUnixMs = -1;  // the wall clock of its last reply; -1 none yet
};

std::string LineTopic(const GatewayConfig& config);                       // PREFIX/LINE
std::string ModuleTopic(const GatewayConfig& config, int address);        // PREFIX/LINE/ADDR
MqttMessage GatewayStatusMessage(const GatewayConfig& config, bool online);  // online, or the will

// "2026-12-15T00:06:17.250Z"; empty for -1.
std::string UtcTimeText(int64_t unixMs);

// Every message of one module, as it is now.
std::vector<MqttMessage> ModuleMessages(const GatewayConfig& config, const ModuleStatus& status);

// Remembers what each topic last carried, so that only a change goes out again; a
// full republish (a new connection, every republish_s) forgets it all first.
class PublishedTopics {
 public:
  // The messages of `now` whose payload (or change key) differs from the last one
  // published on the topic, remembered as published.
  std::vector<MqttMessage> Changed(const std::vector<MqttMessage>& now);
  void Forget() { last_.clear(); }
  // Whether a full republish is due at `nowMs` (monotonic), every `everyMs`; the
  // first call says yes.
  bool RepublishDue(int64_t nowMs, int64_t everyMs);

 private:
  std::map<std::string, std::string> last_;
  int64_t lastFullMs_ = -1;
};
