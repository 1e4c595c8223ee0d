/*
 * Builds the tool and its window in this process without showing them. It settles the layout, then
 * maps the centres of the controls named Address and Start into main-window coordinates.
 */
#include "bench/click_points.h"

#include <QLayout>
#include <QMainWindow>
#include <QWidget>

#include "platform/desktop/qt_services.h"
#include "platform/port/qt_serial_port.h"
#include "platform/window/tool_window.h"
#include "shell/tool.h"

ClickPoints WindowClickPoints() {
  QtSerialPort port;
  QtServices services([] {});
  Tool tool(port, services);
  ToolWindow window(tool);
  QMainWindow* main = window.mainWindow();
  main->ensurePolished();
  if (main->layout() != nullptr) main->layout()->activate();
  auto centre = [&](const char* name) {
    QWidget* w = window.control(QString::fromLatin1(name));
    // A control that is not found gives a null QPoint, which is (0, 0).
    return w ? w->mapTo(main, w->rect().center()) : QPoint();
  };
  return {centre("Address"), centre("Start")};
}

