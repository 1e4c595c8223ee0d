#pragma once
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/language/language.h"

// What the window program is told on its command line.
struct ToolCommandLine {
  QString logFile;  // --log FILE: every frame appended to FILE; empty for none
  bool resetSettings = false;  // --reset-settings: start as on the first run
  std::optional<Language> language;  // --lang zh|en: over the settings' and the desktop's
};

// The language the window starts in: --lang, else the one the settings keep from the
// user's last choice (a code, empty for none), else the desktop's (Chinese unless the
// desktop's first language is English).
Language StartLanguage(const ToolCommandLine& options, const QString& kept, const QStringList& desktopLanguages);

// Reads the window program's arguments before any window exists, so that --help and
// --version work without a display. GNU conventions: --help and --version print to
// standard output and the program ends with 0; an unknown option or a missing value
// prints the reason and the usage to standard error and the program ends with 2.
// Qt's own options (-platform, -style, ...) are let through for QApplication.
// Returns the exit code when the program is to end at once, else fills `out`.
std::optional<int> ParseToolCommandLine(int argc, char** argv, ToolCommandLine& out);
