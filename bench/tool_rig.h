#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "bench/line_recorder.h"
#include "bench/timed_port.h"

struct Tool;
class ToolWindow;
class QtSerialPort;
class QtServices;
class TrafficRecord;
namespace sim {
class PtyLine;
}

// The tool as its program runs it (Qt serial port, services, records and window)
// on a simulated line of one RTU module at address 1, served in this process
// from the line's own thread. Needs a QApplication.
class ToolRig {
 public:
  // baud > 0: the module runs at that rate (one of the module's rates), the tool
  // polls it there, and the line holds each reply back by its wire time at that
  // rate; 0: the module and the tool at 9600, no hold-back.
  // pinLine: the line's thread and the tool's run on CPUs of their own.
  explicit ToolRig(int baud, bool pinLine);

  // Given the line's device once it runs, the port COM1 names instead of it: a
  // network serial server put in front of the line, say. None: the line itself.
  std::function<std::string(const std::string& device)> portFor;
  ~ToolRig();
  ToolRig(const ToolRig&) = delete;
  ToolRig& operator=(const ToolRig&) = delete;

  // Brings up the line, loads and shows the window and clicks Start with the
  // address box at 1; Timer1 is then left running or stopped as asked.
  bool Start(bool keepTimer1, std::string* error);

  // One exchange driven by hand: pushes `code` (none for 0) and runs Timer1's
  // tick as the timer does; then runs the event loop until the receive event has
  // been handled (decoded into the records and drawn into the widgets) or
  // `timeoutMs` passed, and then until the window has been painted from them
  // (at most `paintWaitMs` more; no paint comes when nothing shown changed).
  // Times in CLOCK_MONOTONIC ns; -1 for what did not happen.
  struct Handled {
    double HandledNs = -1;
    double PaintedNs = -1;
  };
  Handled Exchange(int16_t code, int timeoutMs, int paintWaitMs);

  // Opens the monitor window 通讯记录 over the traffic record, as Ctrl+L does.
  void OpenTrafficMonitor();
  // Opens the trend window (趋势图), as 查看 > 趋势图 does.
  void OpenTrendWindow();

  // Runs the event loop for `ms` milliseconds.
  void RunFor(int ms);
  // Runs the event loop until `count` receive events have been handled since
  // Start, or `limitMs` passed.
  void RunUntilHandled(uint64_t count, int limitMs);

  Tool& tool();
  ToolWindow& window();
  sim::PtyLine& line();
  LineRecorder& recorder() { return recorder_; }
  const TimedPort& port() const { return *timed_; }
  // Receive events handled since Start.
  uint64_t handled() const { return handled_; }
  // The rate the module runs at and the tool polls at, in bit/s.
  int rate() const { return rate_; }

 private:
  std::string folder_;
  int rate_;
  std::unique_ptr<sim::PtyLine> line_;
  LineRecorder recorder_;
  bool pinLine_;
  std::unique_ptr<QtSerialPort> port_;
  std::unique_ptr<TimedPort> timed_;
  std::unique_ptr<QtServices> services_;
  std::unique_ptr<Tool> tool_;
  std::unique_ptr<TrafficRecord> traffic_;
  std::unique_ptr<ToolWindow> window_;
  class PaintWatch;
  std::unique_ptr<PaintWatch> paints_;
  uint64_t handled_ = 0;
  double handledAtNs_ = -1;
  class QEventLoop* waiting_ = nullptr;
};
