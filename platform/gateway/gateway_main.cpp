// korvex88-gateway: for now, the check of a configuration (--check-config FILE).
#include <QCoreApplication>
#include <QLocale>
#include <iostream>

#include "gateway/gateway_args.h"
#include "korvex88_version.h"
#include "platform/gateway/gateway_check.h"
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
  std::cerr << "korvex88-gateway: " << Tr("Gateway", "此版本只能检查配置：--check-config 文件") << "\n";
  return 2;
}
