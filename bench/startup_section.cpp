/*
 * Runs the start-up benchmark for the tool and two bare-window programs. It prints a table of
 * median and 90th-percentile start-up time, median peak RSS and CPU time, then the tool's ratios
 * to the bare window, and adds two goal rows judged on those ratios.
 */
#include <iostream>

#include "bench/bench_sections.h"
#include "bench/report_table.h"
#include "bench/startup_bench.h"
#include "bench/stats.h"

void RunStartupSection(const BenchOptions& options, const std::string& binDir,
                       const std::string& display, std::vector<GoalRow>* goals) {
  // The order is fixed: [0] is the tool, [1] the bare window that serves as the floor for the
  // ratios, and [2] the bare window with --text, which appears only in the table.
  std::vector<StartupProgram> programs{{binDir + "/korvex88", {}, {}},
                                      {binDir + "/korvex88-bare-window", {}, {}},
                                      {binDir + "/korvex88-bare-window", {"--text"}, {}}};
  const std::string platform = RunStartup(programs, options.StartupRuns, display);
  const StartupSeries& tool = programs[0].Series;
  const StartupSeries& floor = programs[1].Series;

  std::cout << "\n## Start-up: exec to first window (" << platform << ", "
            << options.StartupRuns << " runs each, in turn)\n\n";
  ReportTable table({"Program", "Median ms", "p90 ms", "Peak RSS MB (median)", "CPU ms (median)",
                     "Failed runs"});
  auto row = [&](const char* name, const StartupSeries& s) {
    table.AddRow({name, Fixed(Median(s.Ms), 1), Fixed(Percentile(s.Ms, 0.9), 1),
                  Fixed(Median(s.RssMb), 1), Fixed(Median(s.CpuMs), 1),
                  std::to_string(s.Failures)});
  };
  row("build/korvex88", tool);
  row("bare Qt window (floor)", floor);
  row("bare window with one line of text", programs[2].Series);
  table.Print(std::cout);

  // The ratios need samples from both programs. When either is empty, both ratios are 0 and both
  // goals fail through ran, so no division by the 0 that Median gives for an empty sample takes
  // place.
  const bool ran = !tool.Ms.empty() && !floor.Ms.empty();
  const double timeRatio = ran ? Median(tool.Ms) / Median(floor.Ms) : 0;
  const double rssRatio = ran ? Median(tool.RssMb) / Median(floor.RssMb) : 0;
  std::cout << "\nratio to floor: start-up " << Fixed(timeRatio, 2) << "x, peak RSS "
            << Fixed(rssRatio, 2) << "x\n";
  // For example, a tool median of 300 ms against a floor of 240 ms gives 1.25x, which meets the
  // 1.5x goal.
  goals->push_back({"Start-up to first window", Fixed(Median(tool.Ms), 1) + " ms (" +
                        Fixed(timeRatio, 2) + "x)",
                    Fixed(Median(floor.Ms), 1) + " ms", "≤ 1.5x floor", ran && timeRatio <= 1.5});
  goals->push_back({"Peak RSS at first shown window",
                    Fixed(Median(tool.RssMb), 1) + " MB (" + Fixed(rssRatio, 2) + "x)",
                    Fixed(Median(floor.RssMb), 1) + " MB", "≤ 1.2x floor", ran && rssRatio <= 1.2});
}
