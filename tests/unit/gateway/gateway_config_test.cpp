// korvex88-gateway's configuration: a file read whole, every fault named with its
// line and key; the same settings from the command line through the same checks.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gateway/gateway_args.h"
#include "gateway/gateway_config.h"

namespace {

// Almost every key is set here. The second module leaves out rate and name so that their defaults
// can be checked. modbus_tcp gives a port but no listen address.
const char* const kGoodFile = R"(line:
  name: cabinet-2
  port: rfc2217://10.0.0.7:7001
  poll_interval_ms: 50
  modules:
    - address: 1
      framing: rtu
      rate: 19200
      name: Pump room
    - address: 17
      framing: ascii
broker:
  host: fd00::17
  port: 8883
  username: gateway
  password_file: /etc/korvex88/broker.pass
  tls:
    ca_file: /etc/ssl/plant-ca.pem
  keepalive_s: 45
topic_prefix: plant/hall3
modbus_tcp:
  port: 1502
  allow_writes: true
share:
  address: 0.0.0.0
  port: 7002
)";

TEST(GatewayConfig, AGoodFileGivesEverySetting) {
  std::vector<ConfigError> errors;
  const auto c = ReadGatewayConfig(kGoodFile, errors);
  ASSERT_TRUE(c) << (errors.empty() ? "" : ConfigErrorText("f", errors.front()));
  EXPECT_EQ(c->lineName, "cabinet-2");
  EXPECT_EQ(c->port, "rfc2217://10.0.0.7:7001");
  EXPECT_EQ(c->pollIntervalMs, 50);
  ASSERT_EQ(c->modules.size(), 2u);
  EXPECT_EQ(c->modules[0].address, 1);
  EXPECT_FALSE(c->modules[0].ascii);
  // Rate indexes seen in these tests are 4800 as 2, 9600 as 3 and 19200 as 4.
  EXPECT_EQ(c->modules[0].rateIndex, 4);  // 19200
  EXPECT_EQ(c->modules[0].name, "Pump room");
  EXPECT_TRUE(c->modules[1].ascii);
  EXPECT_EQ(c->modules[1].rateIndex, 3);  // 9600 when not given
  // A module without a name gets "KORVEX88" followed by its address.
  EXPECT_EQ(c->modules[1].name, "KORVEX88 17");
  ASSERT_TRUE(c->broker);
  EXPECT_EQ(c->broker->host, "fd00::17");
  EXPECT_EQ(c->broker->port, 8883);
  // No client id appears in the file. It is built as "korvex88-" plus the line name.
  EXPECT_EQ(c->broker->clientId, "korvex88-cabinet-2");
  EXPECT_EQ(c->broker->passwordFile, "/etc/korvex88/broker.pass");
  EXPECT_EQ(c->broker->caFile, "/etc/ssl/plant-ca.pem");
  EXPECT_EQ(c->broker->keepaliveS, 45);
  EXPECT_EQ(c->topicPrefix, "plant/hall3");
  ASSERT_TRUE(c->modbusTcp);
  // Only a port was given for modbus_tcp, so the listener defaults to the loopback address.
  EXPECT_EQ(c->modbusTcp->listen.address, "127.0.0.1");
  EXPECT_EQ(c->modbusTcp->listen.port, 1502);
  EXPECT_TRUE(c->modbusTcp->allowWrites);
  ASSERT_TRUE(c->share);
  EXPECT_EQ(c->share->address, "0.0.0.0");
  EXPECT_EQ(c->share->port, 7002);
}

// The example a user starts from holds as it stands.
TEST(GatewayConfig, TheExampleFileHolds) {
  // KORVEX88_GATEWAY_EXAMPLE must be defined when the test is compiled. If the path cannot be
  // opened, the text stays empty and the assertion below stops the test.
  std::ifstream in(KORVEX88_GATEWAY_EXAMPLE);
  std::stringstream text;
  text << in.rdbuf();
  ASSERT_FALSE(text.str().empty());
  std::vector<ConfigError> errors;
  const auto c = ReadGatewayConfig(text.str(), errors);
  ASSERT_TRUE(c) << ConfigErrorText("gateway.yaml", errors.front());
  EXPECT_EQ(c->modules.size(), 2u);
  ASSERT_TRUE(c->broker);
  EXPECT_EQ(c->broker->clientId, "korvex88-line1");
}

struct BadFile {
  const char* what;
  std::string yaml;
  int line;          // of the first fault; a missing key: where its map begins
  // The empty string is used for a YAML syntax error, which belongs to no key.
  const char* key;
  const char* says;  // a piece of its text
};

// A short good file with one line replaced.
std::string With(const std::string& from, const std::string& to) {
  std::string text =
      "line:\n"                          // 1
      "  port: /dev/ttyUSB0\n"           // 2
      "  modules:\n"                     // 3
      "    - address: 1\n"               // 4
      "      framing: rtu\n"             // 5
      "    - address: 2\n"               // 6
      "      framing: ascii\n"           // 7
      "broker:\n"                        // 8
      "  host: localhost\n";             // 9
  const std::size_t at = text.find(from);
  if (at == std::string::npos) ADD_FAILURE() << from;
  else text.replace(at, from.size(), to);
  return text;
}

TEST(GatewayConfig, EachBadFileIsRefusedWithItsLineAndKey) {
  const BadFile table[] = {
      {"no port", With("  port: /dev/ttyUSB0\n", ""), 2, "line.port", "缺少"},
      {"no modules", "line:\n  port: /dev/ttyS0\nbroker:\n  host: h\n", 2, "line.modules", "缺少"},
      {"empty module list", With("  modules:\n    - address: 1\n      framing: rtu\n    - address: 2\n      framing: ascii\n",
                                 "  modules: []\n"),
       3, "line.modules", "至少"},
      {"no line", "broker:\n  host: h\n", 1, "line", "缺少"},
      {"no host", With("  host: localhost\n", "  port: 1883\n"), 9, "broker.host", "缺少"},
      {"address 0", With("address: 2", "address: 0"), 6, "line.modules[2].address", "“0”"},
      {"address 300", With("address: 2", "address: 300"), 6, "line.modules[2].address", "247"},
      {"address of letters", With("address: 2", "address: two"), 6, "line.modules[2].address", "“two”"},
      {"address missing", With("    - address: 2\n      framing: ascii\n", "    - framing: ascii\n"), 6,
       "line.modules[2].address", "缺少"},
      {"duplicate module", With("address: 2", "address: 1"), 6, "line.modules[2].address", "第 4 行"},
      {"bad framing", With("framing: ascii", "framing: both"), 7, "line.modules[2].framing", "“both”"},
      {"bad rate", With("      framing: ascii\n", "      framing: ascii\n      rate: 115200\n"), 8,
       "line.modules[2].rate", "“115200”"},
      {"port of an unknown scheme", With("/dev/ttyUSB0", "telnet://host:23"), 2, "line.port", "telnet"},
      {"port without a port number", With("/dev/ttyUSB0", "socket://host"), 2, "line.port", "socket://host"},
      {"port with a blank", With("/dev/ttyUSB0", "'/dev/tty USB0'"), 2, "line.port", "/dev/tty USB0"},
      {"a list where a number goes", With("address: 2", "address: [2]"), 6, "line.modules[2].address", "列表"},
      {"a map where a text goes", With("/dev/ttyUSB0", "{device: x}"), 2, "line.port", "文本"},
      {"modules a map", With("  modules:\n    - address: 1\n      framing: rtu\n    - address: 2\n      framing: ascii\n",
                              "  modules:\n    address: 1\n"),
       4, "line.modules", "列表"},
      {"unknown key in a module", With("framing: rtu", "framing: rtu\n      speed: 9600"), 6, "line.modules[1].speed",
       "没有这一项"},
      {"a key given twice", With("      framing: ascii\n", "      framing: ascii\n      framing: rtu\n"), 8,
       "line.modules[2].framing", "第 7 行"},
      {"unknown key at the top", With("broker:", "brokers:\n  host: x\nbroker:"), 8, "brokers", "没有这一项"},
      {"broker host of blanks", With("host: localhost", "host: my broker"), 9, "broker.host", "“my broker”"},
      {"broker host empty", With("host: localhost", "host: ''"), 9, "broker.host", "“”"},
      {"broker host bracketed", With("host: localhost", "host: '[::1]'"), 9, "broker.host", "[::1]"},
      {"listen address not an address", With("broker:", "share:\n  address: 127.0.0.1.5\n  port: 7\nbroker:"), 9,
       "share.address", "127.0.0.1.5"},
      {"broker port 0", With("  host: localhost\n", "  host: localhost\n  port: 0\n"), 10, "broker.port", "65535"},
      {"password and its file", With("  host: localhost\n",
                                     "  host: localhost\n  username: u\n  password: p\n  password_file: /f\n"),
       12, "broker.password_file", "password_file"},
      {"password without a user", With("  host: localhost\n", "  host: localhost\n  password: p\n"), 9,
       "broker.username", "用户名"},
      {"tls without its ca file", With("  host: localhost\n", "  host: localhost\n  tls: {}\n"), 10, "broker.tls.ca_file",
       "缺少"},
      {"line name with a slash", With("line:\n", "line:\n  name: a/b\n"), 2, "line.name", "a/b"},
      {"prefix with a wildcard", With("broker:", "topic_prefix: plant/#\nbroker:"), 8, "topic_prefix", "plant/#"},
      {"allow_writes not a bool", With("broker:", "modbus_tcp:\n  allow_writes: yes please\nbroker:"), 9,
       "modbus_tcp.allow_writes", "yes please"},
      {"share without its port", With("broker:", "share:\n  address: 127.0.0.1\nbroker:"), 9, "share.port", "缺少"},
      {"nothing to serve", With("broker:\n  host: localhost\n", ""), 0, "broker", "modbus_tcp"},
      {"not YAML", "line: [1, 2\n", 2, "", "YAML"},
      {"an empty file", "", 0, "line", "缺少"},
  };
  // Only the first error of each file is compared. The next test checks that later faults are also
  // collected.
  for (const BadFile& c : table) {
    SCOPED_TRACE(c.what);
    std::vector<ConfigError> errors;
    EXPECT_FALSE(ReadGatewayConfig(c.yaml, errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front().line, c.line);
    EXPECT_EQ(errors.front().key, c.key);
    EXPECT_NE(errors.front().text.find(c.says), std::string::npos) << errors.front().text;
  }
}

TEST(GatewayConfig, EveryFaultOfAFileIsNamedNotOnlyTheFirst) {
  std::vector<ConfigError> errors;
  EXPECT_FALSE(ReadGatewayConfig(With("address: 2", "address: 0\n      rate: 7"), errors));
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].key, "line.modules[2].address");
  EXPECT_EQ(errors[1].key, "line.modules[2].rate");
  // The message format is file, line, key and text, joined by colons with a space after each one.
  EXPECT_EQ(ConfigErrorText("gateway.yaml", errors[1]), "gateway.yaml:7: line.modules[2].rate: " + errors[1].text);
}

struct Args {
  std::vector<std::string> words;
  // A non-null value must appear somewhere in the error string. It is not compared to the whole
  // string.
  const char* says;  // a piece of the refusal; nullptr: accepted
};

TEST(GatewayArgs, TheOptionsGoThroughTheFilesChecks) {
  const std::vector<std::string> good = {"--port", "socket://127.0.0.1:7000", "--module", "1:rtu", "--broker",
                                         "mqtt://127.0.0.1:1884"};
  // Each row appends to the good base, so an option given twice is tested by repeating it. One
  // example is a second --module with address 1.
  auto plus = [&](std::vector<std::string> more) {
    std::vector<std::string> w = good;
    w.insert(w.end(), more.begin(), more.end());
    return w;
  };
  // These rows show that --line=value is not the only accepted form, and that --poll-interval-ms
  // accepts 0 but not -1. --modbus-tcp needs host:port, with IPv6 in brackets. --config cannot be
  // combined with the other options. Dropping --port, --module or the broker refuses the arguments
  // and names the missing option.
  const Args table[] = {
      {good, nullptr},
      {plus({"--module", "2:ascii:38400", "--prefix", "a/b", "--line", "l2", "--poll-interval-ms", "0"}), nullptr},
      {plus({"--modbus-tcp", "[::1]:1502"}), nullptr},
      {plus({"--module", "0:rtu"}), "--module 0:rtu"},
      {plus({"--module", "248:rtu"}), "--module 248:rtu"},
      {plus({"--module", "3:both"}), "--module 3:both"},
      {plus({"--module", "3:rtu:115200"}), "--module 3:rtu:115200"},
      {plus({"--module", "3"}), "--module 3"},
      {plus({"--module", "1:ascii"}), "地址 1 已有"},
      {plus({"--broker", "tcp://h:1"}), "--broker tcp://h:1"},
      {plus({"--broker", "mqtt://h:0"}), "--broker mqtt://h:0"},
      {plus({"--broker", "mqtt://"}), "--broker mqtt://"},
      {plus({"--prefix", "/a"}), "--prefix"},
      {plus({"--line", "a+b"}), "--line"},
      {plus({"--poll-interval-ms", "-1"}), "--poll-interval-ms -1"},
      {plus({"--modbus-tcp", "localhost"}), "--modbus-tcp localhost"},
      {plus({"--config", "/etc/x.yaml"}), "只能用其一"},
      {plus({"--frobnicate"}), "--frobnicate"},
      {plus({"--module"}), "--module"},
      {{"--port", "bad scheme://x:1", "--module", "1:rtu", "--broker", "mqtt://h"}, "--port"},
      {{"--module", "1:rtu", "--broker", "mqtt://h"}, "--port"},
      {{"--port", "/dev/ttyS0", "--broker", "mqtt://h"}, "--module"},
      {{"--port", "/dev/ttyS0", "--module", "1:rtu"}, "broker"},
  };
  for (const Args& c : table) {
    std::string joined;
    for (const auto& w : c.words) joined += w + " ";
    SCOPED_TRACE(joined);
    GatewayArgs out;
    std::string error;
    const bool ok = ParseGatewayArgs(c.words, out, error);
    if (!c.says) {
      EXPECT_TRUE(ok) << error;
      // Every accepted set of options must produce a built configuration, not just return true.
      EXPECT_TRUE(out.config);
    } else {
      EXPECT_FALSE(ok);
      EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
  }
}

TEST(GatewayArgs, NothingGivenReadsTheSystemsConfiguration) {
  GatewayArgs out;
  std::string error;
  ASSERT_TRUE(ParseGatewayArgs({}, out, error)) << error;
  // With no options, the built-in system path is chosen and nothing is only checked.
  EXPECT_EQ(out.configFile, "/etc/korvex88/gateway.yaml");
  EXPECT_FALSE(out.checkOnly);
}

TEST(GatewayArgs, TheQuickStartsSettingsAreTheOnesGiven) {
  GatewayArgs out;
  std::string error;
  ASSERT_TRUE(ParseGatewayArgs({"--port", "/dev/ttyUSB1", "--module", "5:ascii:4800", "--broker", "mqtt://[::1]",
                                "--prefix", "p", "--line=l9"},
                               out, error))
      << error;
  ASSERT_TRUE(out.config && out.config->broker);
  // The URL's brackets are stripped from the IPv6 host. A URL without a port gets 1883.
  EXPECT_EQ(out.config->broker->host, "::1");
  EXPECT_EQ(out.config->broker->port, 1883);
  EXPECT_EQ(out.config->broker->clientId, "korvex88-l9");
  EXPECT_EQ(out.config->lineName, "l9");
  EXPECT_EQ(out.config->topicPrefix, "p");
  ASSERT_EQ(out.config->modules.size(), 1u);
  EXPECT_EQ(out.config->modules[0].address, 5);
  EXPECT_TRUE(out.config->modules[0].ascii);
  // 4800 maps to rate index 2.
  EXPECT_EQ(out.config->modules[0].rateIndex, 2);

  // out is reused from the call above. An empty config afterwards shows that --check-config leaves
  // no built configuration behind, only the file to check.
  ASSERT_TRUE(ParseGatewayArgs({"--check-config", "/tmp/g.yaml"}, out, error)) << error;
  EXPECT_TRUE(out.checkOnly);
  EXPECT_EQ(out.configFile, "/tmp/g.yaml");
  EXPECT_FALSE(out.config);
}

}  // namespace
