#include <stdlib.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <filesystem>
#include <iostream>
#include <memory>

#include "bench/bench_sections.h"
#include "bench/report_table.h"
#include "bench/stats.h"
#include "link/line_poll.h"
#include "link/link_observer.h"
#include "link/observer_fan.h"
#include "platform/desktop/qt_services.h"
#include "platform/overview/overview_window.h"
#include "platform/port/qt_serial_port.h"
#include "platform/window/tool_window.h"
#include "shell/tool.h"
#include "sim/pty_line.h"

// 总线总览 polling a line of 1, 10 and 30 simulated modules at 9600 bit/s, each reply
// held back by its wire time: the time of a full pass over the line against the
// wire-time floor, the sum over the pass's exchanges of the request's and the
// reply's characters at 10 bits each (the simulated module turns a request round
// at once). The pseudo-terminal hands the request over at once, so a pass can come
// in a little under that floor; what it takes beyond the replies' own wire time is
// what the tool adds.

namespace {

constexpr int kRate = 9600;

// The characters of the exchanges of the passes, counted as they go out.
class WireCount : public LinkObserver {
 public:
  int64_t requestChars = 0, replyChars = 0;
  void RequestWritten(const std::vector<uint8_t>& wire, bool, int replyLength) override {
    requestChars += static_cast<int64_t>(wire.size());
    replyChars += replyLength;
  }
  void ReplyRead(const std::vector<uint8_t>&, int, bool, bool) override {}
  void ReplyTimedOut(const std::vector<uint8_t>&, bool) override {}
};

struct PassFigures {
  double passMs = 0;      // the mean of the passes measured
  double floorMs = 0;     // requests and replies
  double replyFloorMs = 0;
  int passes = 0;
  int64_t timeOuts = 0;
};

PassFigures MeasurePasses(int modules, int passes) {
  PassFigures out;
  char dir[] = "/tmp/korvex88-bench-line-XXXXXX";
  if (mkdtemp(dir) == nullptr) return out;
  sim::PtyLine::Options options;
  options.linkPath = std::string(dir) + "/line";
  for (int a = 1; a <= modules; ++a) {
    sim::Module m = sim::MakeModule(static_cast<uint8_t>(a), sim::Framing::Rtu, kRate);
    options.modules.push_back(m);
  }
  options.living = false;
  options.baud = kRate;
  {
    sim::PtyLine line(options);
    if (!line.start()) return out;
    QtSerialPort port;
    QtServices services([] {});
    Tool t(port, services);
    ToolWindow window(t);
    window.connectPort(port);
    window.load();
    t.Form1.ComPort.ListIndex = -1;
    t.Form1.ComPort.Text = options.linkPath;
    window.showOverview();
    OverviewWindow* overview = window.overviewWindow();
    for (int a = 1; a <= modules; ++a) overview->addModule({a, 0, kDefaultRateIndex});
    LinePoll& poll = window.linePoll();
    const auto runUntil = [](const std::function<bool()>& done, int limitMs) {
      QElapsedTimer clock;
      clock.start();
      while (!done() && clock.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
      return done();
    };
    // The first pass opens the port: left out.
    if (!runUntil([&] { return poll.Cycles() >= 1; }, 60000)) return out;
    WireCount wire;
    const int first = poll.Cycles();
    runUntil([&] { return poll.Cycles() > first; }, 60000);  // start at a pass's beginning
    LinkObserver* before = t.Observer;
    ObserverFan fan;
    fan.Add(before);
    fan.Add(&wire);
    t.Observer = &fan;
    const int from = poll.Cycles();
    const int64_t timeOutsBefore = window.lineStats().Line().TimeOuts;
    QElapsedTimer clock;
    clock.start();
    runUntil([&] { return poll.Cycles() >= from + passes; }, 600000);
    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    t.Observer = before;
    out.passes = poll.Cycles() - from;
    if (out.passes <= 0) return out;
    out.passMs = ms / out.passes;
    out.floorMs = static_cast<double>(wire.requestChars + wire.replyChars) * 10 * 1000 / kRate / out.passes;
    out.replyFloorMs = static_cast<double>(wire.replyChars) * 10 * 1000 / kRate / out.passes;
    out.timeOuts = window.lineStats().Line().TimeOuts - timeOutsBefore;
    window.end();
    port.Close();
  }
  std::filesystem::remove_all(dir);
  return out;
}

}  // namespace

void RunLineSection(const BenchOptions& options, std::vector<GoalRow>* goals) {
  std::cout << "\n## 总线总览: a pass over the line at " << kRate << " bit/s (RTU, image and state read a module)\n\n";
  ReportTable table({"Modules", "Passes", "Pass", "Wire-time floor", "Ratio", "Replies' wire time alone",
                     "Tool's time a module", "Time-outs"});
  for (const int modules : {1, 10, 30}) {
    const int passes = options.Quick ? (modules == 30 ? 3 : 10) : (modules == 30 ? 10 : 40);
    const PassFigures f = MeasurePasses(modules, passes);
    if (f.passes == 0) {
      table.AddRow({std::to_string(modules), "0", "-", "-", "-", "-", "-", "-"});
      continue;
    }
    const double ratio = f.passMs / f.floorMs;
    table.AddRow({std::to_string(modules), std::to_string(f.passes), Fixed(f.passMs, 1) + " ms",
                  Fixed(f.floorMs, 1) + " ms", Fixed(ratio, 2), Fixed(f.replyFloorMs, 1) + " ms",
                  Fixed((f.passMs - f.replyFloorMs) / modules, 2) + " ms", std::to_string(f.timeOuts)});
    goals->push_back({"Line pass, " + std::to_string(modules) + " module" + (modules > 1 ? "s" : "") + " at 9600",
                      Fixed(f.passMs, 1) + " ms", Fixed(f.floorMs, 1) + " ms (wire time)", "within 1.3 x the floor",
                      ratio <= 1.3 && f.timeOuts == 0});
  }
  table.Print(std::cout);
}
