#pragma once
#include <ostream>
#include <string>

#include "gateway/gateway_config.h"

// korvex88-gateway's configuration as the program reads it from disk: the file, and
// the files it names (the broker's password file, its TLS CA file), each of which
// must be there and readable by the gateway's user.

// The file's configuration, or nothing with each fault (as "FILE:LINE: KEY: text")
// written to `err`.
std::optional<GatewayConfig> LoadGatewayConfig(const std::string& path, std::ostream& err);

// --check-config: 0 when the file holds, 2 with its faults on `err` when not.
int CheckGatewayConfigFile(const std::string& path, std::ostream& out, std::ostream& err);

// The broker's password: as the configuration gives it, or the first line of its
// password file; false with why in `error` when the file cannot be read.
bool BrokerPassword(const GatewayBroker& broker, std::string& password, std::string& error);
