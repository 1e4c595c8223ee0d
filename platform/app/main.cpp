#include <QApplication>
#include <QLocale>
#include <QMainWindow>
#include <memory>

#include "platform/app/command_line.h"
#include "platform/desktop/classic_style.h"
#include "platform/desktop/desktop_identity.h"
#include "platform/desktop/first_shown.h"
#include "platform/desktop/qt_services.h"
#include "platform/desktop/tool_settings.h"
#include "platform/desktop/x11_connection.h"
#include "platform/language/language.h"
#include "platform/port/qt_serial_port.h"
#include "platform/window/tool_window.h"
#include "shell/tool.h"
#include "traffic/traffic_log.h"
#include "traffic/traffic_record.h"

int main(int argc, char** argv) {
  // A log file past a size limit, or a pipe whose reader has gone, fails a write that
  // is then reported; neither ends the program.
  IgnoreFileSignals();
  ToolCommandLine options;
  if (const auto exitCode = ParseToolCommandLine(argc, argv, options)) return *exitCode;

  // The window repaints a few value boxes at every exchange. Drawn through a shared-memory
  // image, each of those flushes waits on a round trip to the X server (its reader thread
  // wakes, then this one); sent on the connection, a flush of a few boxes costs neither.
  // A setting of the user's own stands.
  if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
  QApplication app(argc, argv);
  WidenX11SendBuffer(app);
  if (options.resetSettings) ToolSettings::Forget();
  ToolSettings settings;
  // The window is built in its language: Qt's own texts (buttons, file dialog) too.
  UseLanguage(StartLanguage(options, settings.Language(), QLocale::system().uiLanguages()));
  UseClassicStyle();
  InstallFirstShownHook(app);
  // The tool ends through "结束" or the main window's close button, never because
  // both windows happen to be hidden while switching to the date dialog.
  app.setQuitOnLastWindowClosed(false);

  ToolWindow* window = nullptr;
  QtSerialPort port;
  QtServices services([&window] {
    if (window != nullptr) window->end();
    QCoreApplication::exit(0);
  });
  Tool tool(port, services);
  // Every frame on the line from start-up on, for 通讯记录 and the log file.
  TrafficRecord traffic(services);
  tool.Observer = &traffic;
  std::unique_ptr<TrafficLog> log;
  if (!options.logFile.isEmpty()) {
    log = std::make_unique<TrafficLog>(options.logFile.toLocal8Bit().toStdString(), tool.Form1.Text6);
    traffic.AddListener([&log](const TrafficEntry& entry) { log->Append(entry); });
  }
  ToolWindow toolWindow(tool);
  toolWindow.setTraffic(&traffic, log.get());
  toolWindow.setSettings(&settings);
  window = &toolWindow;
  UseDesktopIdentity(*toolWindow.mainWindow());
  toolWindow.connectPort(port);
  toolWindow.load();
  return app.exec();
}
