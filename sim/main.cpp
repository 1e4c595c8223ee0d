// korvex88-sim: a line of simulated KORVEX88 modules on a pseudo-terminal pair.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "sim/cli_options.h"
#include "sim/control.h"
#include "sim/pty_line.h"

int main(int argc, char** argv) {
  sim::CliOptions options;
  std::string error;
  if (!sim::ParseCliOptions({argv + 1, argv + argc}, options, error)) {
    std::cerr << "korvex88-sim: " << error << "\n"
              << sim::UsageText() << "Try 'korvex88-sim --help' for more information.\n";
    return 2;
  }
  if (options.help) {
    std::cout << sim::HelpText();
    return 0;
  }
  if (options.version) {
    std::cout << sim::VersionText();
    return 0;
  }

  // The signals are taken by sigwait below, never by a handler; the line's
  // thread inherits the mask, so it is never interrupted by them. A shell starts
  // background jobs with SIGINT ignored, and an ignored signal never reaches
  // sigwait: take the default back first.
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGHUP, SIG_DFL);
  std::signal(SIGUSR1, SIG_DFL);
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGHUP);
  // SIGUSR1: the control file says which modules to silence or wake.
  sigaddset(&stopSignals, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  sim::PtyLine line({.linkPath = options.link,
                     .modules = options.modules,
                     .faults = options.faults,
                     .seed = options.seed,
                     .baud = options.baud,
                     .tapPaths = options.taps});
  // The record is written from the line's thread only, until the line stops.
  std::ofstream record;
  const auto started = sim::PtyLine::Clock::now();
  if (!options.record.empty()) {
    record.open(options.record, std::ios::out | std::ios::trunc);
    if (!record) {
      std::cerr << "korvex88-sim: cannot write " << options.record << "\n";
      return 1;
    }
    const auto put = [&record, started](const sim::Bytes& frame, bool sent, const char* fault,
                                        sim::PtyLine::Clock::time_point at) {
      const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(at - started).count();
      record << sim::RecordLine(micros, sent, frame, fault) << '\n';
    };
    line.onRequest([put](const sim::Exchange& e, sim::PtyLine::Clock::time_point at) {
      put(e.request, false, nullptr, at);
    });
    line.onReplyWritten([put](const sim::Exchange& e, sim::PtyLine::Clock::time_point at) {
      put(e.reply, true, e.fault ? sim::FaultName(*e.fault) : nullptr, at);
    });
  }
  if (!line.start(&error)) {
    std::cerr << "korvex88-sim: " << error << "\n";
    return 1;
  }
  std::cout << options.link << std::endl;

  int signal = 0;
  while (sigwait(&stopSignals, &signal) == 0 && signal == SIGUSR1) {
    if (options.control.empty()) continue;
    const sim::ControlText control = sim::ReadControlFile(options.control);
    std::string problems;
    if (!control.problem.empty()) problems += control.problem + "\n";
    if (!control.text.empty())
      line.withLine([&](sim::Line& l) { sim::ApplyControl(l, control.text, &problems); });
    if (!problems.empty()) std::cerr << "korvex88-sim: " << problems << std::flush;
  }
  line.stop();
  record.close();
  const uint64_t tapBytes = line.bytesWrittenToTaps();
  if (!options.taps.empty()) std::cerr << "korvex88-sim: bytes written into taps " << tapBytes << std::endl;
  std::cout << sim::CountsText(line.counts(), options.taps.size(), tapBytes) << std::endl;
  return 0;
}
