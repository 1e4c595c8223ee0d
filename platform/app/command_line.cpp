/*
 * Reads the window program's arguments with QCommandLineParser before any window exists. Help,
 * version and usage errors are printed and answered with an exit code; otherwise the options are
 * copied into ToolCommandLine. StartLanguage then ranks --lang, the kept choice and the desktop's
 * languages.
 */
#include "platform/app/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>
#include <cstdio>

#include "korvex88_version.h"

namespace {

// QApplication's own options, which it takes out of the arguments itself: known here
// so that they are no unknown options, and left out of the help.
void AddQtOptions(QCommandLineParser& parser) {
  // Declared as taking a value, so the word after such an option is consumed as its value and is
  // not left over as an unexpected argument.
  const char* const withValue[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                   "qwindowgeometry", "qwindowicon", "qwindowtitle", "display",
                                   "geometry", "style", "stylesheet", "session", "qmljsdebugger"};
  const char* const flags[] = {"reverse", "widgetcount", "nograb", "dograb"};
  for (const char* name : withValue) {
    // The empty description and the HiddenFromHelp flag keep these options out of the help list;
    // "value" is only the value's name.
    QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
  for (const char* name : flags) {
    QCommandLineOption option(QString::fromLatin1(name));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
}

void Print(std::FILE* to, const QString& text) {
  // Encoded with the local 8-bit codec and written straight to the stream, so the text reaches the
  // terminal in its own encoding.
  const QByteArray bytes = text.toLocal8Bit();
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), to);
}

QString UsageLine() { return QStringLiteral("Usage: korvex88 [options]\n"); }

// What --log writes, after the option list.
QString LogFileHelp() {
  // Printed only with --help, after Qt's option list.
  return QStringLiteral(
      "\nThe log file gets one JSON object a line for every entry of the traffic record\n"
      "(the window's 查看 > 通讯记录, Ctrl+L) from start-up on, each line written whole\n"
      "and handed to the system at once:\n"
      "  t         local time with milliseconds and offset: 2026-12-13T09:41:07.123+08:00\n"
      "  dir       tx (a request sent), rx (a reply received), timeout, port_lost\n"
      "            (the port failed or would not open), port_reopened (it came back)\n"
      "  addr      station address of the exchange (null when not known)\n"
      "  framing   rtu or ascii (null for the port's entries)\n"
      "  hex       the bytes on the wire in hexadecimal (an ASCII frame's characters;\n"
      "            empty for the port's entries)\n"
      "  check     ok, crc, lrc or short; not there for a request, nor for a time-out\n"
      "            that caught no bytes\n"
      "  delay_ms  milliseconds since the request (replies and time-outs)\n"
      "  meaning   what the frame says in the module's protocol, in words\n"
      "FILE must be a regular file: a FIFO or a device is refused. A file that cannot be\n"
      "opened or written (a full disk, a file size limit), or that is deleted while the log\n"
      "runs, stops the log with a text on the status line, kept in the status bar until the\n"
      "next click; the tool goes on polling.\n");
}

}  // namespace

std::optional<int> ParseToolCommandLine(int argc, char** argv, ToolCommandLine& out) {
  QStringList arguments;
  // argv[0] is included because the parser takes the first argument as the program name.
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);

  QCommandLineParser parser;
  // "-platform offscreen" is one option, as Qt reads it, not six letters.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  // -h and --help are one option; either sets it.
  const QCommandLineOption help(QStringList{"h", "help"}, QStringLiteral("Show this help and exit."));
  const QCommandLineOption version(QStringList{"v", "version"},
                                   QStringLiteral("Show the program's version and exit."));
  const QCommandLineOption log(QStringLiteral("log"),
                               QStringLiteral("Append every frame sent and received, and every "
                                              "time-out, to FILE as one JSON object per line "
                                              "(fields below)."),
                               QStringLiteral("FILE"));
  parser.setApplicationDescription(
      QStringLiteral("Finds KORVEX88 digital I/O modules on a serial line, polls their inputs, outputs,\n"
                     "timers and counters into a window, switches outputs and run/debug state, and\n"
                     "reads and writes the module's system parameters, showing every frame.\n"
                     "COM1 to COM4 open the device named by KORVEX88_COM1 .. KORVEX88_COM4, else\n"
                     "/dev/ttyS0 .. /dev/ttyS3."));
  parser.addOption(help);
  parser.addOption(version);
  parser.addOption(log);
  const QCommandLineOption reset(QStringLiteral("reset-settings"),
                                 QStringLiteral("Forget the port, rate, station and monitor window kept "
                                                "from earlier runs (~/.config/korvex88/korvex88.ini), "
                                                "then start as on the first run."));
  parser.addOption(reset);
  const QCommandLineOption lang(QStringLiteral("lang"),
                                QStringLiteral("Show the window in LANG: zh (Chinese) or en (English), whatever "
                                               "the settings keep or the desktop's language is. Without it, the "
                                               "language last chosen in the window's menu, else the desktop's."),
                                QStringLiteral("LANG"));
  parser.addOption(lang);
  // Added last; the parser accepts these names but the help never lists them.
  AddQtOptions(parser);

  // parse, not process, so the parser never prints or exits itself: an unknown option or a missing
  // value comes back here as errorText and exit code 2.
  if (!parser.parse(arguments)) {
    Print(stderr, QStringLiteral("korvex88: %1\n").arg(parser.errorText()) + UsageLine() +
                      QStringLiteral("Try 'korvex88 --help' for more information.\n"));
    return 2;
  }
  // The program takes no positional arguments; only the first one is named in the message.
  if (!parser.positionalArguments().isEmpty()) {
    Print(stderr, QStringLiteral("korvex88: unexpected argument '%1'\n").arg(parser.positionalArguments().first()) +
                      UsageLine() + QStringLiteral("Try 'korvex88 --help' for more information.\n"));
    return 2;
  }
  // Help is checked before version, so a command line with both prints only the help.
  if (parser.isSet(help)) {
    // The option list is Qt's; the usage line names the program as it is installed.
    QString text = parser.helpText();
    // Replaces everything up to and including Qt's first newline, its own usage line, with
    // UsageLine(). If there is no newline, indexOf gives -1 and the usage line is inserted at the
    // start instead.
    text.replace(0, text.indexOf(QLatin1Char('\n')) + 1, UsageLine());
    Print(stdout, text + LogFileHelp());
    return 0;
  }
  if (parser.isSet(version)) {
    Print(stdout, QStringLiteral("korvex88 %1\n").arg(QStringLiteral(KORVEX88_VERSION)));
    return 0;
  }
  // Checked after help and version, so an unknown language does not stop either of them.
  if (parser.isSet(lang)) {
    out.language = LanguageNamed(parser.value(lang));
    if (!out.language) {
      Print(stderr, QStringLiteral("korvex88: unknown language '%1' (zh or en)\n").arg(parser.value(lang)) +
                        UsageLine() + QStringLiteral("Try 'korvex88 --help' for more information.\n"));
      return 2;
    }
  }
  // Empty when --log is not given, which means no log file.
  out.logFile = parser.value(log);
  out.resetSettings = parser.isSet(reset);
  // No value means the program goes on to start the window.
  return std::nullopt;
}

Language StartLanguage(const ToolCommandLine& options, const QString& kept, const QStringList& desktopLanguages) {
  if (options.language) return *options.language;
  // A kept code for which LanguageNamed gives no language falls through to the desktop's
  // languages.
  if (const auto chosen = LanguageNamed(kept)) return *chosen;
  return LanguageOfDesktop(desktopLanguages);
}
