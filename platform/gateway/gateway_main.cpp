// korvex88-gateway: a line's modules polled and published to an MQTT broker, from a
// configuration file or the same settings on the command line; --check-config only
// checks a file.
#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <iostream>

#include "gateway/gateway_args.h"
#include "korvex88_version.h"
#include "platform/gateway/gateway_check.h"
#include "platform/gateway/gateway_service.h"
#include "platform/language/language.h"
#include "shell/translation.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  UseLanguage(LanguageOfDesktop(QLocale::system().uiLanguages()));
  std::vector<std::string> words(argv + 1, argv + argc);
  GatewayArgs args;
  std::string error;
  if (!ParseGatewayArgs(words, args, error)) {
    std::cerr << "korvex88-gateway: " << error << "\n" << GatewayUsageText();
    return 2;
  }
  if (args.help) {
    std::cout << GatewayUsageText();
    return 0;
  }
  if (args.version) {
    std::cout << "korvex88-gateway " << KORVEX88_VERSION << "\n";
    return 0;
  }
  if (args.checkOnly) return CheckGatewayConfigFile(args.configFile, std::cout, std::cerr);
  if (!args.instance.empty()) {
    // The service korvex88-gateway@NAME: its own file where there is one, else the
    // system's configuration.
    const std::string own = "/etc/korvex88/" + args.instance + ".yaml";
    args.configFile = QFileInfo::exists(QString::fromStdString(own)) ? own : std::string(kDefaultGatewayConfig);
  }
  std::optional<GatewayConfig> config = args.config;
  if (!config) config = LoadGatewayConfig(args.configFile, std::cerr);
  if (!config) return 2;
  std::string password;
  if (config->broker && !BrokerPassword(*config->broker, password, error)) {
    std::cerr << "korvex88-gateway: " << error << "\n";
    return 2;
  }
  GatewayService service(*config, password);
  if (!service.Start(error)) {
    std::cerr << "korvex88-gateway: " << error << "\n";
    return 2;
  }
  return QCoreApplication::exec();
}
