#include <cmath>
#include <iostream>

#include "bench/bench_sections.h"
#include "bench/report_table.h"
#include "bench/stats.h"
#include "bench/tool_rig.h"
#include "shell/tool.h"

// Polls the simulated module with the real Timer1 (200 ms) for the asked count of
// ticks and looks at the poll as the module sees it: when each request arrived.
// The same run gives the tool's CPU while polling.
void RunCadenceSection(const BenchOptions& options, std::vector<GoalRow>* goals) {
  const int ticks = options.Ticks;
  // At 9600 bit/s, the rate at which Timer1's 200 ms was chosen.
  ToolRig rig(9600, false);
  std::string error;
  if (!rig.Start(true, &error)) {
    std::cout << "\ncadence: the simulated line did not start: " << error << "\n";
    return;
  }
  if (options.Monitor) rig.OpenTrafficMonitor();
  auto& recorder = rig.recorder();
  // With --trend the trend window is open, following the poll, the whole run; its
  // building and first paint are left out.
  if (options.Trend) {
    rig.OpenTrendWindow();
    rig.RunFor(1000);
    recorder.Reset();
  }
  // Measured from the second reply on, so that Start and the first request,
  // which opens the port, are left out: from there `ticks` more ticks of Timer1
  // give `ticks` intervals.
  rig.RunUntilHandled(rig.handled() + 2, 2000);
  const uint64_t handledBefore = rig.handled();
  const double cpuBefore = ProcessCpuNs() - recorder.LineThreadCpuNs();
  const ThreadCpu mainBefore = CallingThreadCpu();
  const double wallBefore = NowNs();
  rig.RunFor(ticks * 200 + 100);
  const double wallNs = NowNs() - wallBefore;
  const double used = (ProcessCpuNs() - recorder.LineThreadCpuNs()) - cpuBefore;
  const ThreadCpu mainAfter = CallingThreadCpu();
  const uint64_t exchanges = rig.handled() - handledBefore;

  std::vector<double> at = recorder.RequestTimesNs();
  if (!at.empty()) at.erase(at.begin());
  std::vector<double> intervals, deviations;
  for (size_t i = 1; i < at.size() && intervals.size() < static_cast<size_t>(ticks); ++i) {
    const double ms = (at[i] - at[i - 1]) / 1e6;
    intervals.push_back(ms);
    deviations.push_back(std::fabs(ms - 200.0));
  }
  const Summary s = Summarize(intervals);
  const double p99Dev = Percentile(deviations, 0.99);
  const double meanOffPercent = std::fabs(s.Mean - 200.0) / 2.0;
  const double share = used / wallNs * 100.0;

  std::cout << "\n## Poll cadence and CPU while polling (" << intervals.size()
            << " intervals of the real Timer1, " << Fixed(wallNs / 1e9, 1) << " s"
            << (options.Monitor ? ", monitor window open" : "") << (options.Trend ? ", trend window open" : "")
            << ")\n\n";
  ReportTable table({"Figure", "Value"});
  table.AddRow({"Requests seen by the module", std::to_string(at.size())});
  table.AddRow({"Replies handled by the tool", std::to_string(exchanges)});
  table.AddRow({"Mean interval", Fixed(s.Mean, 3) + " ms (" + Fixed(meanOffPercent, 3) + " % off 200 ms)"});
  table.AddRow({"p50 / p99 / max interval", Fixed(s.P50, 3) + " / " + Fixed(s.P99, 3) + " / " + Fixed(s.Max, 3) + " ms"});
  table.AddRow({"p99 deviation from 200 ms", Fixed(p99Dev, 3) + " ms"});
  table.AddRow({"Tool CPU (user + system, all threads but the line's)", Fixed(used / 1e6, 1) + " ms"});
  table.AddRow({"of which the window's thread: user + system",
                Fixed((mainAfter.UserNs - mainBefore.UserNs) / 1e6, 1) + " + " +
                    Fixed((mainAfter.SystemNs - mainBefore.SystemNs) / 1e6, 1) + " ms"});
  table.AddRow({"Tool's share of one core", Fixed(share, 3) + " %"});
  table.AddRow({"CPU per exchange while polling",
                Fixed(exchanges ? used / static_cast<double>(exchanges) / 1e3 : 0, 1) + " µs"});
  table.Print(std::cout);

  const bool enough = intervals.size() == static_cast<size_t>(ticks);
  goals->push_back({"Poll cadence: mean interval", Fixed(s.Mean, 3) + " ms", "200 ms (Timer1)",
                    "within 0.5 % (±1 ms)", enough && meanOffPercent <= 0.5});
  goals->push_back({"Poll cadence: p99 deviation from 200 ms", Fixed(p99Dev, 3) + " ms", "0 ms",
                    "≤ 5 ms", enough && p99Dev <= 5.0});
  // The CPU goals are the cpu section's, on X11 with a living module; this figure is
  // the same tool in this process on the platform it draws on here.
  goals->push_back({"CPU while polling, in-process, still module", Fixed(share, 3) + " %", "",
                    "(reported)", true});
}
