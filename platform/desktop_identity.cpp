/*
 * Sets the desktop file name at once, but sets the window icon only after the main window's first
 * paint. A one-shot event filter sees that paint, removes itself, and on the next turn of the
 * event loop sets the icon and deletes itself.
 */
#include "platform/desktop_identity.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QTimer>
#include <QWidget>

#include "korvex88_version.h"

namespace {

class IconAfterFirstPaint : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      watched->removeEventFilter(this);
      // After the paint has reached the screen, not inside it.
      QTimer::singleShot(0, this, [this] {
        QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(KORVEX88_APP_ID)));
        deleteLater();
      });
    }
    // Returning false lets the paint go on to the window; the filter only watches.
    return false;
  }
};

}  // namespace

void UseDesktopIdentity(QWidget& mainWindow) {
  QGuiApplication::setDesktopFileName(QStringLiteral(KORVEX88_APP_ID));
  mainWindow.installEventFilter(new IconAfterFirstPaint(&mainWindow));
}
