#include "platform/cli/cli_command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLocale>
#include <QStringList>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "cli/cli_args.h"
#include "korvex88_version.h"
#include "link/port_setup.h"
#include "platform/port/qt_serial_port.h"
#include "platform/language/language.h"

namespace {

void Print(std::FILE* to, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), to);
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

QString HelpTr(const char* text) { return QCoreApplication::translate("CliHelp", text); }

struct Parser {
  QCommandLineParser parser;
  QCommandLineOption help{QStringList{"h", "help"}, HelpTr("Show this help and exit.")};
  QCommandLineOption version{QStringList{"v", "version"}, HelpTr("Show the program's version and exit.")};
  std::vector<std::pair<const CliOptionEntry*, QCommandLineOption>> options;

  // Every option of the table, or those of one command.
  explicit Parser(std::optional<CliCommand> only) {
    parser.addOption(help);
    parser.addOption(version);
    for (const CliOptionEntry& entry : CliOptionTable()) {
      if (only && !OptionBelongsTo(entry, *only)) continue;
      QCommandLineOption option(QString::fromLatin1(entry.name), HelpTr(entry.help));
      if (entry.valueName) option.setValueName(QString::fromLatin1(entry.valueName));
      options.emplace_back(&entry, option);
      parser.addOption(option);
    }
    parser.addPositionalArgument(QStringLiteral("command"), HelpTr("scan, read, watch, set, params, backup, restore, place or listen."));
    if (!only || *only == CliCommand::Set)
      parser.addPositionalArgument(QStringLiteral("NAME=VALUE"),
                                   HelpTr("set: do0..do11=on|off, v1..v16=on|off, mode=run|debug."),
                                   QStringLiteral("[NAME=VALUE...]"));
  }

  // Qt's option list under our own usage and description, then the JSON keys, the
  // exit status and examples, as help2man reads them. The list's heading is the
  // help's own: Qt's, in the language of Qt's translation, is left out.
  QString HelpText(std::optional<CliCommand> command) const {
    const QString qt = parser.helpText();
    const QString optionsHeading = QCoreApplication::translate("QCommandLineParser", "Options:") + "\n";
    const QString argumentsHeading = "\n" + QCoreApplication::translate("QCommandLineParser", "Arguments:");
    const qsizetype options = qt.indexOf(optionsHeading);
    const qsizetype arguments = qt.indexOf(argumentsHeading, options);
    const qsizetype from = options < 0 ? 0 : options + optionsHeading.size();
    QString list = HelpTr("Options:") + "\n" + qt.mid(from, arguments < 0 ? -1 : arguments - from + 1);
    while (list.endsWith(QLatin1String("\n\n"))) list.chop(1);
    QString text;
    if (command) {
      text = QStringLiteral("Usage: ") + Q(UsageText(*command)) + "\n\n" + Q(CommandDescription(*command)) + "\n" +
             list + "\n" + HelpTr("JSON output:\n") + Q(JsonKeysText(*command)) + "\n" + Q(ExitStatusText());
    } else {
      text = Q(UsageText()) + "\n" + Q(DescriptionText()) + "\n" + list + "\n" + Q(JsonKeysText()) + "\n" +
             Q(ExitStatusText()) + "\n" + Q(ExamplesText());
    }
    return text;
  }
};

// The reason, the usage (of the command, when it is known) and where to read more.
int BadUsage(const QString& why, std::optional<CliCommand> command) {
  const QString usage = command ? QStringLiteral("Usage: ") + Q(UsageText(*command)) + "\n" : Q(UsageText());
  const QString more = command ? QStringLiteral("korvex88-cli %1 --help").arg(QString::fromLatin1(CommandName(*command)))
                               : QStringLiteral("korvex88-cli --help");
  Print(stderr, QStringLiteral("korvex88-cli: ") + why + "\n" + usage + HelpTr("Try '%1' for more information.\n").arg(more));
  return 2;
}

}  // namespace

std::optional<int> ParseCliCommandLine(int argc, char** argv, CliRequest& out, const std::function<void()>& startQt) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);

  // --lang as the parser reads it, before anything else is judged.
  Parser first(std::nullopt);
  const bool parsed = first.parser.parse(arguments);
  std::optional<QString> lang;
  if (first.parser.isSet(QStringLiteral("lang"))) lang = first.parser.value(QStringLiteral("lang"));
  const std::optional<Language> named = lang ? LanguageNamed(*lang) : std::nullopt;
  const bool languageKnown = !lang || named;

  // The help is written in English, the manual page's language, and reads the same in
  // either language: --help and --version are answered before Qt starts.
  if (parsed && languageKnown && (first.parser.isSet(first.help) || first.parser.isSet(first.version))) {
    if (first.parser.isSet(first.help)) {
      const QStringList words = first.parser.positionalArguments();
      const auto command = words.isEmpty() ? std::nullopt : CommandNamed(words.first().toStdString());
      Print(stdout, command ? Parser(command).HelpText(command) : first.HelpText(std::nullopt));
    } else {
      Print(stdout, QStringLiteral("korvex88-cli %1\n").arg(QStringLiteral(KORVEX88_VERSION)));
    }
    return 0;
  }

  // Every text from here on is in the language chosen: --lang, else the desktop's.
  startQt();
  UseLanguage(named.value_or(LanguageOfDesktop(QLocale::system().uiLanguages())));
  Parser all(std::nullopt);
  all.parser.parse(arguments);
  const QStringList positional = all.parser.positionalArguments();
  const std::string commandName = positional.isEmpty() ? std::string() : positional.first().toStdString();
  const auto command = CommandNamed(commandName);
  if (!languageKnown)
    return BadUsage(QCoreApplication::translate("Cli", "--lang %1：语言须为 zh（中文）或 en（英文）").arg(*lang), command);
  if (!parsed) return BadUsage(all.parser.errorText(), command);

  CliArgs args;
  args.command = commandName;
  for (qsizetype i = 1; i < positional.size(); ++i) args.words.push_back(positional[i].toStdString());
  for (const auto& [entry, option] : all.options) {
    if (!all.parser.isSet(option)) continue;
    if (entry->valueName) args.values.emplace_back(entry->name, all.parser.value(option).toStdString());
    else args.flags.emplace_back(entry->name);
  }
  // The port as the session will open it: the text typed into the window's port box,
  // which names COM1..COM4 by their entries.
  const auto asOpened = [](const std::string& port) {
    ComboBox box;
    box.List = {"COM1", "COM2", "COM3", "COM4"};
    const PortChoice choice = PortChoiceOf(box, -1, port);
    return QtSerialPort::PathFor(choice.Number, QString::fromStdString(choice.Name)).toStdString();
  };
  std::string error;
  if (!CheckCliArgs(args, out, error, asOpened)) return BadUsage(Q(error), command);
  return std::nullopt;
}
