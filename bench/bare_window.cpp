#include <QApplication>
#include <QWidget>

#include "platform/first_shown.h"

// The start-up floor: a Qt Widgets program that shows one empty window of the
// tool's size and does nothing else.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  InstallFirstShownHook(app);
  QWidget window;
  window.resize(748, 565);
  window.show();
  return app.exec();
}
