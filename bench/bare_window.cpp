#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>

#include "platform/desktop/first_shown.h"

// The start-up floor: a Qt Widgets program that shows one empty window of the
// tool's size and does nothing else. With --text it also shows one line of the
// tool's Chinese text, which brings in the fonts and text shaping that any window
// with a caption needs: a second reference, not the floor.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  InstallFirstShownHook(app);
  QWidget window;
  window.resize(748, 565);
  if (argc > 1 && std::strcmp(argv[1], "--text") == 0) {
    auto* label = new QLabel(QString::fromUtf8("KORVEX88用户设置软件 信息状态"), &window);
    label->move(20, 20);
  }
  window.show();
  return app.exec();
}
