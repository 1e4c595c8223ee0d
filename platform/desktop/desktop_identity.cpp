/*
 * Sets the desktop file name to the application id at once; the themed window icon waits for the
 * main window's first paint.
 */
#include "platform/desktop/desktop_identity.h"

#include <QApplication>
#include <QIcon>
#include <QWidget>

#include "korvex88_version.h"
#include "platform/desktop/after_first_paint.h"

void UseDesktopIdentity(QWidget& mainWindow) {
  QGuiApplication::setDesktopFileName(QStringLiteral(KORVEX88_APP_ID));
  AfterFirstPaint(mainWindow, [] { QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(KORVEX88_APP_ID))); });
}
