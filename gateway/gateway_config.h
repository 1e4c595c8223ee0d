#pragma once
#include <optional>
#include <string>
#include <vector>

// What korvex88-gateway runs: one line and its modules, the broker it publishes to,
// and the services reserved for sharing the line (a Modbus TCP server, a shared-line
// accepter). Read from a YAML file (ReadGatewayConfig) or from the command line
// (gateway/gateway_args.h); both check every value the same way.

struct GatewayModule {
  int address = 0;        // 1..247, the station address; also its topics' ADDR
  bool ascii = false;     // framing: rtu or ascii
  int rateIndex = 3;      // index into kLineRates (9600)
  std::string name;       // as people call it; "KORVEX88 ADDR" when not given
};

struct GatewayBroker {
  std::string host;
  int port = 1883;
  std::string clientId;       // "korvex88-LINE" when not given
  std::string username;
  std::string password;       // or, read when the gateway starts, the file below
  std::string passwordFile;
  std::string caFile;         // TLS towards the broker when given
  int keepaliveS = 30;
};

// A listening service: the address it binds and its port.
struct GatewayListen {
  std::string address = "127.0.0.1";
  int port = 0;
};

struct GatewayModbusTcp {
  GatewayListen listen{"127.0.0.1", 1502};
  bool allowWrites = false;  // the parameter block's holding registers
};

struct GatewayConfig {
  std::string lineName = "line1";
  std::string port;
  std::vector<GatewayModule> modules;
  int pollIntervalMs = 0;     // the pause between two passes over the line
  std::optional<GatewayBroker> broker;
  std::string topicPrefix = "korvex88";
  int republishS = 300;       // every retained topic again after this long
  std::optional<GatewayModbusTcp> modbusTcp;
  std::optional<GatewayListen> share;
};

// One fault of a configuration: where (line from 1, 0 for the file as a whole; the
// key's path, as "line.modules[2].address") and what, in the tool's language.
struct ConfigError {
  int line = 0;
  std::string key;
  std::string text;
};

// "gateway.yaml:12: line.modules[2].address: ..." for one error.
std::string ConfigErrorText(const std::string& fileName, const ConfigError& error);

// The configuration in `yaml`, or nothing with every fault found in `errors`.
std::optional<GatewayConfig> ReadGatewayConfig(const std::string& yaml, std::vector<ConfigError>& errors);

// The checks both ways of giving the settings share; each returns an empty text
// when the value holds, else why not.
std::string PortNameFault(const std::string& port);
std::string TopicLevelFault(const std::string& level);   // the line's name
std::string HostFault(const std::string& host);          // a name, IPv4 or IPv6 address (no brackets)
std::string TopicPrefixFault(const std::string& prefix);
// The whole configuration once its values are read: modules, their addresses, the
// broker or a server to serve. Appends to `errors` with the keys given.
void CheckGatewayConfig(const GatewayConfig& config, std::vector<ConfigError>& errors);
