// korvex88-cli: the tool's jobs from a shell, over the same logic as the window.
#include <unistd.h>

#include <QCoreApplication>
#include <iostream>
#include <memory>
#include <optional>

#include "cli/cli_session.h"
#include "cli/system_services.h"
#include "link/line_master.h"
#include "link/line_stats.h"
#include "link/observer_fan.h"
#include "platform/cli/cli_command_line.h"
#include "platform/cli/cli_runner.h"
#include "platform/port/qt_serial_port.h"
#include "shell/controls.h"
#include "traffic/traffic_log.h"
#include "traffic/traffic_record.h"

int main(int argc, char** argv) {
  // A log file past a size limit, or a pipe whose reader has gone, fails a write that
  // is then reported; neither ends the program.
  IgnoreFileSignals();
  // The application is made once the program is to do more than print its help.
  std::optional<QCoreApplication> app;
  CliRequest request;
  if (const auto exitCode = ParseCliCommandLine(argc, argv, request, [&] { app.emplace(argc, argv); }))
    return *exitCode;
  // restore asks before it writes, when there is a terminal to ask on.
  request.interactive = ::isatty(STDIN_FILENO) == 1;

  QtSerialPort port;
  // Only watch goes on after the port failed (its next poll opens it again): for
  // every other command the failure is the end.
  port.SetLossEndsUse(request.command != CliCommand::Watch);
  SystemServices services;
  LineMaster master(port, services);
  // Only the latest entries are kept: each exchange is judged from the one that ended
  // it, and the log file takes every entry as it comes.
  TrafficRecord traffic(services, 64);
  master.Observer = &traffic;
  // watch --stats: the figures hear the link beside the record.
  LineStats stats(services);
  ObserverFan fan;
  if (request.stats) {
    fan.Add(&traffic);
    fan.Add(&stats);
    master.Observer = &fan;
  }
  std::unique_ptr<TrafficLog> log;
  // Where the log says a write failed: standard error has it already.
  TextBox logStatus;
  if (!request.logFile.empty()) {
    log = std::make_unique<TrafficLog>(request.logFile, logStatus);
    if (!log->writing()) return kExitUsage;  // the reason is on standard error already
    traffic.AddListener([&log](const TrafficEntry& entry) { log->Append(entry); });
  }

  CliOutput output(std::cout, std::cerr, request.json, ::isatty(STDERR_FILENO) == 1);
  CliSession session(master, services, traffic, request, output);
  CliRunner runner(session, port);
  // watch and listen run until interrupted.
  if (request.command == CliCommand::Watch || request.command == CliCommand::Listen) runner.stopOnSignals();
  const int exitCode = runner.run();
  if (request.stats) PrintStats(std::cout, stats.Line(), request.json);
  return exitCode;
}
