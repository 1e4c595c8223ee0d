#pragma once
#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QString>

#include "platform/desktop/classic_style.h"
#include "tests/support/event_loop.h"

// The test program's one QApplication, made by the first test that needs it and
// drawn in the classic style, as korvex88 draws its windows. Never destroyed: a
// QApplication torn down among the program's static objects at exit outlives parts of
// Qt it needs. A test that puts the settings somewhere of its own does so before this
// is first called, or through QSettings::setPath.
inline QApplication& App() {
  static QApplication* app = [] {
    static int argc = 1;
    static char name[] = "korvex88_test";
    static char* argv[] = {name, nullptr};
    auto* made = new QApplication(argc, argv);
    UseClassicStyle();
    return made;
  }();
  return *app;
}

// Puts the program's settings (korvex88/korvex88.ini) in `folder`, as XDG_CONFIG_HOME
// does for korvex88. Qt reads the variable once per process, when the first settings
// are made; the path given to QSettings also holds after another test of the program
// made settings first.
inline void KeepSettingsIn(const QString& folder) {
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder));
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}
