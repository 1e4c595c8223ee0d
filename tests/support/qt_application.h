#pragma once
#include <QApplication>
#include <string>

#include "platform/desktop/classic_style.h"

// The test program's one QApplication, made by the first test that needs it and
// drawn in the classic style, as korvex88 draws its windows.
inline void EnsureQtApplication(const char* programName) {
  if (qApp != nullptr) return;
  static int argc = 1;
  static std::string name = programName;
  static char* argv[] = {name.data(), nullptr};
  new QApplication(argc, argv);
  UseClassicStyle();
}
