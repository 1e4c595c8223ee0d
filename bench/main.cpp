#include <unistd.h>

#include <QApplication>
#include <iostream>
#include <string>

#include "bench/bench_options.h"
#include "bench/bench_sections.h"
#include "bench/click_points.h"
#include "bench/goal_table.h"
#include "bench/machine_info.h"
#include "bench/private_server.h"
#include "bench/report_table.h"
#include "bench/xvfb_server.h"
#include "platform/desktop/classic_style.h"

namespace {

std::string FolderOfThisProgram() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  std::string exe(path, static_cast<size_t>(n));
  return exe.substr(0, exe.rfind('/'));
}

}  // namespace

int main(int argc, char** argv) {
  BenchOptions options;
  if (!ParseBenchOptions(argc, argv, &options)) return options.Help ? 0 : 2;
  if (options.ClickPoints) {
    // For scripts that drive the real program with xdotool: where to click.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    UseClassicStyle();
    const ClickPoints at = WindowClickPoints();
    std::cout << at.Address.x() << " " << at.Address.y() << " " << at.Start.x() << " " << at.Start.y() << "\n";
    return 0;
  }
  const std::string binDir = FolderOfThisProgram();

  std::cout << "# korvex88 benchmark" << (options.Quick ? " (--quick: short runs)" : "") << "\n\n";
  ReportTable machine({"Machine", ""});
  for (const auto& [key, value] : MachineInfo()) machine.AddRow({key, value});
  machine.Print(std::cout);
  std::cout.flush();

  // The start-up runs show their windows on a private X server when there is one,
  // else on Qt's offscreen platform. The tool measured in this process draws on
  // the offscreen platform unless --x11 is given: an X server on the same two
  // cores competes with the tool's thread and moves its figures with its own work.
  XvfbServer xvfb;
  std::string display;
  if (!options.Offscreen && xvfb.Start()) display = xvfb.Display();
  // A desktop session has a message bus: Qt connects to it as the application starts
  // and its accessibility bridge asks it at the first text a window shows. Without
  // one (the default, as the earlier rounds measured), libdbus tries to start a bus
  // for the display at that text instead.
  PrivateServer bus;
  const bool onBus = !display.empty() && options.SessionBus &&
                     bus.Start({"dbus-daemon", "--session", "--nofork", "--print-address={fd}"});
  if (onBus)
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.Line().c_str(), 1);
  else if (!display.empty())
    unsetenv("DBUS_SESSION_BUS_ADDRESS");  // not the bus of the desktop the benchmark runs in
  const bool x11 = options.X11 && !display.empty();
  if (x11) {
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("DISPLAY", display.c_str(), 1);
  } else {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  std::cout << "\nThe tool in this process draws on: "
            << (x11 ? "X11 (Xvfb " + display + ")" : std::string("Qt's offscreen platform"))
            << "\nStart-up windows on: "
            << (display.empty() ? std::string("Qt's offscreen platform") : "X11 (Xvfb " + display + ")")
            << "\nSession bus: "
            << (onBus ? std::string("a private dbus-daemon, as a desktop session has")
                      : std::string("none given (--session-bus starts one)"))
            << "\n";
  QApplication app(argc, argv);
  UseClassicStyle();  // the tool measured in this process looks as the tool does

  struct {
    std::string LoadAverage = ::LoadAverage();
  } start;
  std::vector<GoalRow> goals;
  if (options.Runs("latency")) RunLatencySection(options, &goals);
  if (options.Runs("cadence")) RunCadenceSection(options, &goals);
  if (options.Runs("lost")) RunLostSection(options, &goals);
  if (options.Runs("cpu")) RunCpuSection(options, binDir, display, &goals);
  if (options.Runs("startup")) RunStartupSection(options, binDir, display, &goals);
  if (options.Runs("traffic")) RunTrafficSection(options, &goals);
  if (options.Runs("network")) RunNetworkSection(options, &goals);
  if (options.Runs("modbus")) RunModbusSection(options, binDir, &goals);
  if (options.Runs("line")) RunLineSection(options, &goals);
  if (options.Runs("listen")) RunListenSection(options, &goals);
  if (options.Runs("gateway")) RunGatewaySection(options, binDir, &goals);

  std::cout << "\nLoad average at the start and at the end: " << start.LoadAverage << " / "
            << LoadAverage() << "\n";
  std::cout << "\n## Against the goals\n\n";
  PrintGoals(std::cout, goals);
  return 0;
}
