/*
 * Shows one empty titled window, 748 by 565 pixels, and runs the event loop.
 */
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QString::fromUtf8("KORVEX88用户设置软件"));
  window.resize(748, 565);
  window.show();
  return app.exec();
}
