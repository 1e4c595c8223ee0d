// Commands that come in on the line's topics: each taken, refused with its reason,
// or left alone when it is no command of this line.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "gateway/command_topics.h"

namespace {

// Module 5 is configured with ascii false and module 200 with ascii true; both use rate index 3.
// The table below uses only these two addresses, so any other address must be ignored rather than
// refused.
GatewayConfig Config() {
  GatewayConfig c;
  c.lineName = "line1";
  c.topicPrefix = "plant/hall";
  c.modules = {{5, false, 3, "a"}, {200, true, 3, "b"}};
  return c;
}

// Each outcome matches one alternative of CommandParse: Taken is a GatewayCommand, Refused is a
// CommandRefusal, and Ignored is std::monostate.
enum class Is { Taken, Refused, Ignored };

struct Case {
  const char* topic;
  std::string payload;
  Is is;
  // Compared only for Taken rows. Refused and Ignored rows leave it default-constructed.
  GatewayCommand command;  // when taken
  const char* says;        // a piece of the reason, when refused
};

TEST(CommandTopics, EachTopicAndPayloadIsTakenRefusedOrLeftAlone) {
  // The rows fix these rules. Outputs run from 0 to 11 and V bits from 1 to 16. A point number
  // with a leading zero is refused, but an address with a leading zero is ignored. Payloads are
  // case-blind and trimmed of surrounding whitespace. Mode maps debug to true and run to false. In
  // a refusal, a NUL in the payload is quoted as "?" and an overlong payload is cut with "...".
  const Case table[] = {
      {"plant/hall/line1/5/do/3/set", "ON", Is::Taken, {5, CommandTarget::Output, 3, true}},
      {"plant/hall/line1/5/do/0/set", "off", Is::Taken, {5, CommandTarget::Output, 0, false}},
      {"plant/hall/line1/5/do/11/set", " On\n", Is::Taken, {5, CommandTarget::Output, 11, true}},
      {"plant/hall/line1/200/v/1/set", "OFF", Is::Taken, {200, CommandTarget::VBit, 1, false}},
      {"plant/hall/line1/200/v/16/set", "ON", Is::Taken, {200, CommandTarget::VBit, 16, true}},
      {"plant/hall/line1/5/mode/set", "debug", Is::Taken, {5, CommandTarget::Mode, 0, true}},
      {"plant/hall/line1/5/mode/set", "RUN", Is::Taken, {5, CommandTarget::Mode, 0, false}},
      // Points the module does not have.
      {"plant/hall/line1/5/do/12/set", "ON", Is::Refused, {}, "do/12/set"},
      {"plant/hall/line1/5/do/03/set", "ON", Is::Refused, {}, "do/03/set"},
      {"plant/hall/line1/5/do/-1/set", "ON", Is::Refused, {}, "do/-1/set"},
      {"plant/hall/line1/5/v/0/set", "ON", Is::Refused, {}, "v/0/set"},
      {"plant/hall/line1/5/v/17/set", "ON", Is::Refused, {}, "v/17/set"},
      {"plant/hall/line1/5/v//set", "ON", Is::Refused, {}, "v//set"},
      // Nothing else is written over MQTT: inputs, timers, the parameter block.
      {"plant/hall/line1/5/di/1/set", "ON", Is::Refused, {}, "di/1/set"},
      {"plant/hall/line1/5/params/set", "{}", Is::Refused, {}, "params/set"},
      {"plant/hall/line1/5/mode/x/set", "run", Is::Refused, {}, "mode/x/set"},
      // Payloads.
      {"plant/hall/line1/5/do/3/set", "1", Is::Refused, {}, "“1”"},
      {"plant/hall/line1/5/do/3/set", "", Is::Refused, {}, "“”"},
      {"plant/hall/line1/5/do/3/set", "ONN", Is::Refused, {}, "“ONN”"},
      {"plant/hall/line1/5/do/3/set", std::string("O\0N", 3), Is::Refused, {}, "“O?N”"},
      {"plant/hall/line1/5/do/3/set", std::string(4096, 'x'), Is::Refused, {}, "..."},
      {"plant/hall/line1/5/mode/set", "ON", Is::Refused, {}, "run 或 debug"},
      // Not this line's commands, or no module of it: nothing to answer.
      {"plant/hall/line1/6/do/3/set", "ON", Is::Ignored},
      {"plant/hall/line1/05/do/3/set", "ON", Is::Ignored},
      {"plant/hall/line1/0/do/3/set", "ON", Is::Ignored},
      {"plant/hall/line1/99999999999/do/3/set", "ON", Is::Ignored},
      {"plant/hall/line2/5/do/3/set", "ON", Is::Ignored},
      {"plant/hall/line1/5/do/3", "ON", Is::Ignored},              // the point's own state
      {"plant/hall/line1/5/do/3/set/x", "ON", Is::Ignored},
      {"plant/hall/line1/5/result", "ok", Is::Ignored},
      {"plant/hall/line1/", "ON", Is::Ignored},
      {"plant/hall/line1", "ON", Is::Ignored},
      {"", "ON", Is::Ignored},
  };
  const GatewayConfig config = Config();
  for (const Case& c : table) {
    // The payload is cut to 20 characters so that the 4096-byte row does not flood the trace.
    SCOPED_TRACE(std::string(c.topic) + " " + c.payload.substr(0, 20));
    const CommandParse parsed = ParseCommand(config, c.topic, c.payload);
    switch (c.is) {
      case Is::Taken:
        // This is an ASSERT inside the loop, so a wrong alternative ends the whole test and the
        // later rows do not run.
        ASSERT_TRUE(std::holds_alternative<GatewayCommand>(parsed));
        EXPECT_EQ(std::get<GatewayCommand>(parsed), c.command);
        break;
      case Is::Refused: {
        ASSERT_TRUE(std::holds_alternative<CommandRefusal>(parsed));
        const auto& r = std::get<CommandRefusal>(parsed);
        // rfind with position 0 tests only for a prefix. This checks that refusals answer under
        // the line's own topic, whatever the address.
        EXPECT_EQ(r.resultTopic.rfind("plant/hall/line1/", 0), 0u);
        EXPECT_EQ(r.resultTopic.substr(r.resultTopic.size() - 7), "/result");
        EXPECT_NE(r.reason.find(c.says), std::string::npos) << r.reason;
        break;
      }
      case Is::Ignored:
        EXPECT_TRUE(std::holds_alternative<std::monostate>(parsed));
        break;
    }
  }
}

TEST(CommandTopics, TheFiltersBringEveryCommandTopic) {
  // Each filter uses single-level wildcards. The first matches address/mode/set, and the second
  // matches address/kind/point/set. Between them they cover every topic that ParseCommand takes or
  // refuses.
  const auto filters = CommandFilters(Config());
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_EQ(filters[0], "plant/hall/line1/+/+/set");      // mode/set
  EXPECT_EQ(filters[1], "plant/hall/line1/+/+/+/set");    // do/3/set, v/12/set
  // An empty reason is reported as "ok". A non-empty reason is sent unchanged as the payload.
  EXPECT_EQ(ResultMessage(Config(), 5, ""), (MqttMessage{"plant/hall/line1/5/result", "ok", false}));
  EXPECT_EQ(ResultMessage(Config(), 5, "why").payload, "why");
}

}  // namespace
