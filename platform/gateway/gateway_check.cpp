/*
 * Reads the gateway's configuration from disk and checks the files it names. ReadWhole loads at
 * most a megabyte, and LoadGatewayConfig parses the text. It then adds a fault for each password
 * or CA file this process cannot read, writes every fault to the error stream and returns nothing
 * if there was any. CheckGatewayConfigFile turns that result into an exit code. BrokerPassword
 * takes the password as given inline, or from its file's first line.
 */
#include "platform/gateway/gateway_check.h"

#include <QFile>
#include <QFileInfo>

#include "shell/placed_text.h"
#include "shell/translation.h"

namespace {

// The whole file, or false when it cannot be read. A configuration is small: one
// past a megabyte is no configuration of ours and is not read in.
constexpr qint64 kLargestFile = 1 << 20;

bool ReadWhole(const std::string& path, std::string& text) {
  QFile file(QString::fromStdString(path));
  // A file that cannot be opened, or is over kLargestFile, is refused before anything is read; the
  // read is capped at the same size.
  if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestFile) return false;
  text = file.read(kLargestFile).toStdString();
  return file.error() == QFileDevice::NoError;
}

std::string Unreadable(const std::string& path) { return Placed(Tr("Gateway", "无法读取文件“%1”"), {path}); }

bool Readable(const std::string& path) {
  const QFileInfo info(QString::fromStdString(path));
  return info.isFile() && info.isReadable();
}

}  // namespace

bool BrokerPassword(const GatewayBroker& broker, std::string& password, std::string& error) {
  if (broker.passwordFile.empty()) {
    password = broker.password;
    return true;
  }
  std::string text;
  if (!ReadWhole(broker.passwordFile, text)) {
    error = Unreadable(broker.passwordFile);
    return false;
  }
  // With no line break, find_first_of gives npos and substr keeps the whole text; an empty file
  // gives an empty password.
  password = text.substr(0, text.find_first_of("\r\n"));
  return true;
}

std::optional<GatewayConfig> LoadGatewayConfig(const std::string& path, std::ostream& err) {
  std::string text;
  if (!ReadWhole(path, text)) {
    err << Unreadable(path) << "\n";
    return std::nullopt;
  }
  std::vector<ConfigError> errors;
  auto config = ReadGatewayConfig(text, errors);
  if (config && config->broker) {
    // The files it names, where the gateway's user reads them.
    if (!config->broker->passwordFile.empty() && !Readable(config->broker->passwordFile))
      errors.push_back({0, "broker.password_file", Unreadable(config->broker->passwordFile)});
    if (!config->broker->caFile.empty() && !Readable(config->broker->caFile))
      errors.push_back({0, "broker.tls.ca_file", Unreadable(config->broker->caFile)});
  }
  // Parse faults and unreadable-file faults are reported together, so one run shows them all; any
  // one of them makes the load fail.
  for (const ConfigError& e : errors) err << ConfigErrorText(path, e) << "\n";
  if (!errors.empty()) return std::nullopt;
  return config;
}

int CheckGatewayConfigFile(const std::string& path, std::ostream& out, std::ostream& err) {
  const auto config = LoadGatewayConfig(path, err);
  if (!config) return 2;
  const int modules = static_cast<int>(config->modules.size());
  // The module count picks the plural form through %n.
  out << Placed(Tr("Gateway", "%1：配置无误（线路 %2，%n 个模块）", nullptr, modules), {path, config->lineName})
      << "\n";
  return 0;
}
