// Fuzz target for the commands that come in over MQTT: any topic and payload a broker
// hands over. A command taken names a module of the line and a point it has; a
// refusal is answered on that module's result topic with a reason; nothing else is
// taken.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <variant>

#include "gateway/command_topics.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

GatewayConfig Line() {
  GatewayConfig c;
  c.lineName = "line1";
  c.topicPrefix = "k";
  c.modules = {{1, false, 3, "a"}, {5, true, 3, "b"}, {247, false, 3, "c"}};
  return c;
}

}  // namespace

// Byte 0: how many of the following bytes are the topic's tail after "k/line1/"
// (bit 7 clear) or the whole topic (bit 7 set); the rest is the payload.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const GatewayConfig config = Line();
  const std::size_t topicLength = std::min<std::size_t>(data[0] & 0x7F, size - 1);
  std::string topic(reinterpret_cast<const char*>(data + 1), topicLength);
  if (!(data[0] & 0x80)) topic = "k/line1/" + topic;
  const std::string payload(reinterpret_cast<const char*>(data + 1 + topicLength), size - 1 - topicLength);

  const CommandParse parsed = ParseCommand(config, topic, payload);
  if (const auto* c = std::get_if<GatewayCommand>(&parsed)) {
    Check(c->address == 1 || c->address == 5 || c->address == 247);
    switch (c->target) {
      case CommandTarget::Output: Check(c->index >= 0 && c->index <= 11); break;
      case CommandTarget::VBit: Check(c->index >= 1 && c->index <= 16); break;
      case CommandTarget::Mode: Check(c->index == 0); break;
    }
    Check(topic.size() > 4 && topic.compare(topic.size() - 4, 4, "/set") == 0);
    Check(!CommandText(*c).empty());
  } else if (const auto* r = std::get_if<CommandRefusal>(&parsed)) {
    Check(r->resultTopic == "k/line1/1/result" || r->resultTopic == "k/line1/5/result" ||
          r->resultTopic == "k/line1/247/result");
    Check(!r->reason.empty() && r->reason.size() < 512);
  }
  return 0;
}
