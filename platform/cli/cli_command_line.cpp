#include "platform/cli/cli_command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>
#include <cstdio>
#include <memory>
#include <vector>

#include "cli/cli_args.h"
#include "korvex88_version.h"

namespace {

void Print(std::FILE* to, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), to);
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

struct Parser {
  QCommandLineParser parser;
  QCommandLineOption help{QStringList{"h", "help"}, QStringLiteral("Show this help and exit.")};
  QCommandLineOption version{QStringList{"v", "version"}, QStringLiteral("Show the program's version and exit.")};
  std::vector<std::pair<const CliOptionEntry*, QCommandLineOption>> options;

  // Every option of the table, or those of one command.
  explicit Parser(std::optional<CliCommand> only) {
    parser.addOption(help);
    parser.addOption(version);
    for (const CliOptionEntry& entry : CliOptionTable()) {
      if (only && !OptionBelongsTo(entry, *only)) continue;
      QCommandLineOption option(QString::fromLatin1(entry.name), QString::fromUtf8(entry.help));
      if (entry.valueName) option.setValueName(QString::fromLatin1(entry.valueName));
      options.emplace_back(&entry, option);
      parser.addOption(option);
    }
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("scan, read, watch, set or params."));
    if (!only || *only == CliCommand::Set)
      parser.addPositionalArgument(QStringLiteral("NAME=VALUE"),
                                   QStringLiteral("set: do0..do11=on|off, v1..v16=on|off, mode=run|debug."),
                                   QStringLiteral("[NAME=VALUE...]"));
  }

  // Qt's option list under our own usage and description, then the JSON keys, the
  // exit status and examples, as help2man reads them.
  QString HelpText(std::optional<CliCommand> command) const {
    QString qt = parser.helpText();
    const qsizetype options = qt.indexOf(QStringLiteral("Options:"));
    const qsizetype arguments = qt.indexOf(QStringLiteral("\nArguments:"));
    QString list = qt.mid(options, arguments < 0 ? -1 : arguments - options + 1);
    while (list.endsWith(QLatin1String("\n\n"))) list.chop(1);
    QString text;
    if (command) {
      text = QStringLiteral("Usage: ") + Q(UsageText(*command)) + "\n\n" + Q(CommandDescription(*command)) + "\n" +
             list + "\nJSON output:\n" + Q(JsonKeysText(*command)) + "\n" + Q(ExitStatusText());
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
  Print(stderr, QStringLiteral("korvex88-cli: ") + why + "\n" + usage +
                    QStringLiteral("Try '%1' for more information.\n").arg(more));
  return 2;
}

}  // namespace

std::optional<int> ParseCliCommandLine(int argc, char** argv, CliRequest& out) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);

  Parser all(std::nullopt);
  if (!all.parser.parse(arguments)) {
    const QStringList words = all.parser.positionalArguments();
    return BadUsage(all.parser.errorText(), words.isEmpty() ? std::nullopt : CommandNamed(words.first().toStdString()));
  }
  const QStringList positional = all.parser.positionalArguments();
  const std::string commandName = positional.isEmpty() ? std::string() : positional.first().toStdString();
  const auto command = CommandNamed(commandName);

  if (all.parser.isSet(all.help)) {
    if (command) Print(stdout, Parser(command).HelpText(command));
    else Print(stdout, all.HelpText(std::nullopt));
    return 0;
  }
  if (all.parser.isSet(all.version)) {
    Print(stdout, QStringLiteral("korvex88-cli %1\n").arg(QStringLiteral(KORVEX88_VERSION)));
    return 0;
  }

  CliArgs args;
  args.command = commandName;
  for (qsizetype i = 1; i < positional.size(); ++i) args.words.push_back(positional[i].toStdString());
  for (const auto& [entry, option] : all.options) {
    if (!all.parser.isSet(option)) continue;
    if (entry->valueName) args.values.emplace_back(entry->name, all.parser.value(option).toStdString());
    else args.flags.emplace_back(entry->name);
  }
  std::string error;
  if (!CheckCliArgs(args, out, error)) return BadUsage(Q(error), command);
  return std::nullopt;
}
