#pragma once
#include <optional>
#include <string>
#include <vector>

#include "gateway/gateway_config.h"

// korvex88-gateway's command line: a configuration file, or the same settings as
// options for a quick start without one:
//   --config FILE | --instance NAME | --check-config FILE
//   --port PORT --module ADDR:FRAMING[:RATE] ... --broker mqtt://HOST[:PORT]
//   [--prefix P] [--line NAME] [--poll-interval-ms MS] [--modbus-tcp HOST:PORT] [--share HOST:PORT]
// The options go through the checks the file's values go through.
struct GatewayArgs {
  std::string configFile;   // --config or --check-config
  std::string instance;     // --instance: the configuration /etc/korvex88/NAME.yaml
  bool checkOnly = false;   // --check-config: check the file and end
  bool help = false;
  bool version = false;
  std::optional<GatewayConfig> config;  // from the options, when no file is named
};

// The configuration read when no file and no settings are given.
inline constexpr const char* kDefaultGatewayConfig = "/etc/korvex88/gateway.yaml";

// Fills `out` and returns true, or returns false with what is wrong in `error`.
bool ParseGatewayArgs(const std::vector<std::string>& args, GatewayArgs& out, std::string& error);

// mqtt://HOST[:PORT] (1883 when left out) into the broker's host and port; false
// with why in `error`.
bool ParseBrokerUrl(const std::string& url, GatewayBroker& broker, std::string& error);

std::string GatewayUsageText();
