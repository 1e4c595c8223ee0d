#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numeric>
#include <sstream>
#include <thread>

#include "bench/bench_sections.h"
#include "bench/click_points.h"
#include "bench/line_recorder.h"
#include "bench/proc_figures.h"
#include "bench/report_table.h"
#include "bench/spawn.h"
#include "bench/stats.h"
#include "bench/x_map_watch.h"
#include "sim/pty_line.h"

// The tool as a user runs it: its own program on an X display, polling a living
// module (inputs toggle, timers run, counters count) on the simulated line. Its
// CPU is read from outside, from the system's own count for each of its threads.
namespace {

struct CpuRun {
  double Share = 0;              // % of one core over the measured time
  double Seconds = 0;
  size_t Requests = 0;           // requests the module took meanwhile
  long Sleeps = 0;               // the program's threads went to sleep meanwhile
  std::vector<double> PerSecondMs;
  bool Ok = false;
  std::string Why;

  double UsPerRequest() const {
    return Share / 100.0 * Seconds * 1e6 / static_cast<double>(std::max<size_t>(Requests, 1));
  }
};

// A settings folder holding the line's list: modules 1..count added by the user,
// RTU at 9600 bit/s, as 总线总览 keeps them.
bool WriteLineSettings(const std::string& configHome, int count) {
  const std::string folder = configHome + "/korvex88";
  if (mkdir(folder.c_str(), 0700) != 0) return false;
  std::ofstream ini(folder + "/korvex88.ini");
  ini << "[line]\nadded=";
  for (int a = 1; a <= count; ++a) ini << (a > 1 ? ", " : "") << a << ":rtu:9600";
  ini << "\n";
  return static_cast<bool>(ini.flush());
}

CpuRun MeasureOnce(const std::string& binDir, const std::string& display, const ClickPoints& at,
                   int seconds, const std::vector<std::string>& keysAfterStart, int modules) {
  CpuRun run;
  char folder[] = "/tmp/korvex88-cpu-XXXXXX";
  if (mkdtemp(folder) == nullptr) return run;
  const std::string dir = folder;
  sim::PtyLine::Options options;
  options.linkPath = dir + "/line";
  for (int a = 1; a <= modules; ++a)
    options.modules.push_back(sim::MakeModule(static_cast<uint8_t>(a), sim::Framing::Rtu));
  // A line of many modules is polled back to back: the replies take their time on
  // the wire as on a real line at 9600 bit/s.
  if (modules > 1) options.baud = 9600;
  if (modules > 1 && !WriteLineSettings(dir, modules)) {
    run.Why = "cannot write the line's list into " + dir;
    std::filesystem::remove_all(dir);
    return run;
  }
  sim::PtyLine line(options);
  LineRecorder recorder;
  recorder.Attach(line);
  std::string error;
  if (!line.start(&error)) {
    run.Why = "the simulated line did not start: " + error;
    return run;
  }
  XMapWatch watch;
  if (!watch.Open(display)) {
    run.Why = "cannot connect to " + display;
    return run;
  }
  // A settings folder of its own, so that nothing a user saved changes the run.
  const auto env = EnvironmentWith({"QT_QPA_PLATFORM=xcb", "DISPLAY=" + display,
                                    "KORVEX88_COM1=" + options.linkPath, "KORVEX88_FIRST_SHOWN",
                                    "XDG_CONFIG_HOME=" + dir});
  double startedAt = 0;
  const int pid = SpawnChild(binDir + "/korvex88", {}, env, &startedAt);
  const XMapWatch::Mapped mapped = watch.WaitForMap(20000);
  if (pid <= 0 || mapped.Window == 0) {
    run.Why = "the tool's window did not appear";
    EndChild(pid);
    return run;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  // Type 1 into the address box, click 运行, then move the pointer off the window.
  const std::string window = std::to_string(mapped.Window);
  auto xdotool = [&](std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    const ChildRun done = RunChild("/usr/bin/env", args, EnvironmentWith({"DISPLAY=" + display}), 10.0);
    return done.Finished;
  };
  xdotool({"mousemove", "--window", window, std::to_string(at.Address.x()), std::to_string(at.Address.y()),
           "click", "1", "key", "ctrl+a", "type", "1"});
  xdotool({"mousemove", "--window", window, std::to_string(at.Start.x()), std::to_string(at.Start.y()),
           "click", "1", "mousemove", std::to_string(mapped.Width + 100), "0"});
  // A key sent to a window leaves the X server's autorepeat running for one of the
  // combination's keys, which then repeats at 30 a second for the whole run: each is
  // let go of by name.
  for (const std::string& key : keysAfterStart) {
    xdotool({"key", "--window", window, key});
    std::vector<std::string> up{"keyup"};
    for (size_t from = 0; from <= key.size();) {
      const size_t plus = std::min(key.find('+', from), key.size());
      up.push_back(key.substr(from, plus - from));
      from = plus + 1;
    }
    xdotool(up);
  }
  // Polling has begun once the module hears requests; the first seconds (the port
  // opening, the first full cycle) are left out.
  for (int i = 0; i < 50 && recorder.Requests() < 2; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  if (recorder.Requests() < 2) {
    run.Why = "the tool did not start polling";
    EndChild(pid);
    return run;
  }
  std::this_thread::sleep_for(std::chrono::seconds(2));

  const size_t requestsBefore = recorder.Requests();
  const double wallBefore = MonotonicNs();
  const double cpuBefore = ProcessThreadsCpuNs(pid);
  const long sleepsBefore = ProcessThreadsSleeps(pid);
  run.PerSecondMs = CpuPerSecondMs(pid, seconds, wallBefore, cpuBefore);
  const double cpuAfter = cpuBefore + std::accumulate(run.PerSecondMs.begin(), run.PerSecondMs.end(), 0.0) * 1e6;
  const double wall = MonotonicNs() - wallBefore;
  run.Sleeps = ProcessThreadsSleeps(pid) - sleepsBefore;
  run.Requests = recorder.Requests() - requestsBefore;
  run.Seconds = wall / 1e9;
  run.Share = (cpuAfter - cpuBefore) / wall * 100.0;
  EndChild(pid);
  line.stop();
  // The link, the line's list and whatever else the program saved beside it.
  std::filesystem::remove_all(dir);
  // A poll every 200 ms, or a line of many polled back to back (80 to 90 requests a
  // second here at 9600 bit/s): a run that polled much less measured something else.
  const double leastPerSecond = modules > 1 ? 30 : 5 * 0.9;
  run.Ok = run.Requests >= static_cast<size_t>(seconds * leastPerSecond);
  if (!run.Ok) run.Why = "the module heard only " + std::to_string(run.Requests) + " requests";
  return run;
}

std::string Trace(const std::vector<double>& perSecondMs) {
  std::ostringstream out;
  for (size_t i = 0; i < perSecondMs.size(); ++i) out << (i ? " " : "") << Fixed(perSecondMs[i], 1);
  return out.str();
}

}  // namespace

CpuRuns RunCpuRuns(const std::string& binDir, const std::string& display, int runs, int seconds,
                   const std::vector<std::string>& keysAfterStart, const std::string& title, int modules) {
  CpuRuns found;
  std::vector<double>& shares = found.Shares;
  std::vector<double> usPerRequest, requestsPerSecond;
  const ClickPoints at = WindowClickPoints();
  std::vector<CpuRun> done;
  for (int r = 0; r < runs; ++r) {
    CpuRun run = MeasureOnce(binDir, display, at, seconds, keysAfterStart, modules);
    std::cout << "cpu" << (title.empty() ? "" : " (" + title + ")") << ": run " << r + 1 << " of " << runs
              << ": " << (run.Ok ? Fixed(run.Share, 3) + " %" : "failed, " + run.Why) << std::endl;
    if (run.Ok) {
      shares.push_back(run.Share);
      usPerRequest.push_back(run.UsPerRequest());
      requestsPerSecond.push_back(static_cast<double>(run.Requests) / run.Seconds);
    }
    done.push_back(std::move(run));
  }
  const double median = Median(shares);
  found.MedianShare = median;
  found.MedianUsPerRequest = Median(usPerRequest);
  found.MedianRequestsPerSecond = Median(requestsPerSecond);
  std::cout << "\n### " << (title.empty() ? "The tool alone" : title) << "\n\n";
  ReportTable table({"Run", "Seconds", "Requests", "CPU share of one core", "CPU per request", "Sleeps per request"});
  for (size_t r = 0; r < done.size(); ++r) {
    const CpuRun& run = done[r];
    if (!run.Ok) {
      table.AddRow({std::to_string(r + 1), "", "", "failed: " + run.Why, "", ""});
      continue;
    }
    table.AddRow({std::to_string(r + 1), Fixed(run.Seconds, 1), std::to_string(run.Requests),
                  Fixed(run.Share, 3) + " %",
                  Fixed(run.UsPerRequest(), 0) + " µs",
                  Fixed(static_cast<double>(run.Sleeps) / std::max<size_t>(run.Requests, 1), 1)});
  }
  table.Print(std::cout);
  if (!shares.empty()) {
    std::cout << "\nmedian " << Fixed(median, 3) << " %, spread " << Fixed(*std::min_element(shares.begin(), shares.end()), 3)
              << " to " << Fixed(*std::max_element(shares.begin(), shares.end()), 3) << " %\n";
  }
  // The run nearest the median, and any run far above it, second by second.
  size_t nearest = 0;
  for (size_t r = 0; r < done.size(); ++r)
    if (done[r].Ok && std::abs(done[r].Share - median) < std::abs(done[nearest].Share - median)) nearest = r;
  for (size_t r = 0; r < done.size(); ++r) {
    const CpuRun& run = done[r];
    if (!run.Ok || (r != nearest && run.Share <= median * 1.25)) continue;
    std::cout << "\nCPU ms per second, run " << r + 1 << (r == nearest ? " (at the median)" : " (far above the median)")
              << ":\n" << Trace(run.PerSecondMs) << "\n";
  }
  return found;
}

namespace {

// The same runs with a window opened by its shortcut once polling has started; the
// window then follows the poll for the whole run.
void CompareOpen(const BenchOptions& options, const std::string& binDir, const std::string& display,
                 double closedMedian, const std::string& key, const std::string& caption, const std::string& what,
                 std::vector<GoalRow>* goals) {
  const std::string title = "With the " + what + " " + caption + " open";
  const CpuRuns open = RunCpuRuns(binDir, display, options.CpuRuns, options.CpuSeconds, {key}, title);
  if (open.Shares.empty()) return;
  const double openMedian = open.MedianShare;
  const double ratio = closedMedian > 0 ? openMedian / closedMedian : 0;
  std::cout << "\n### The " << what << " open beside closed\n\n";
  std::string upper = what;
  upper[0] = static_cast<char>(std::toupper(upper[0]));
  ReportTable beside({"", upper + " closed", upper + " open", "Open / closed"});
  beside.AddRow({"Median of runs", Fixed(closedMedian, 3) + " %", Fixed(openMedian, 3) + " %", Fixed(ratio, 2)});
  beside.Print(std::cout);
  goals->push_back({"CPU while polling on X11 with " + caption + " open, against closed", Fixed(ratio, 2) + "x",
                    Fixed(closedMedian, 3) + " %", "≤ 1.5x", ratio <= 1.5});
}

// 总线总览 opened by Ctrl+B once the main window polls module 1: it takes the line
// and polls 30 modules back to back, each reply also drawn in the main window.
// Reported beside the main window polling one; no goal, as the two poll at rates
// more than ten times apart: the CPU per request tells whether the overview's own
// work (its table, its lamps, the figures) costs more than the main window's.
void CompareOverview(const BenchOptions& options, const std::string& binDir, const std::string& display,
                     const CpuRuns& alone, std::vector<GoalRow>* goals) {
  constexpr int kModules = 30;
  const CpuRuns overview = RunCpuRuns(binDir, display, options.CpuRuns, options.CpuSeconds, {"ctrl+b"},
                                      "With 总线总览 polling 30 modules at 9600 bit/s", kModules);
  if (overview.Shares.empty()) return;
  std::cout << "\n### 总线总览 polling 30 modules beside the main window polling one\n\n";
  ReportTable beside({"", "Main window, 1 module", "总线总览, 30 modules", "Overview / main"});
  auto ratio = [](double a, double b) { return b > 0 ? Fixed(a / b, 2) : std::string(); };
  beside.AddRow({"CPU share of one core (median)", Fixed(alone.MedianShare, 3) + " %",
                 Fixed(overview.MedianShare, 3) + " %", ratio(overview.MedianShare, alone.MedianShare)});
  beside.AddRow({"Requests a second (median)", Fixed(alone.MedianRequestsPerSecond, 1),
                 Fixed(overview.MedianRequestsPerSecond, 1),
                 ratio(overview.MedianRequestsPerSecond, alone.MedianRequestsPerSecond)});
  beside.AddRow({"CPU per request (median)", Fixed(alone.MedianUsPerRequest, 0) + " µs",
                 Fixed(overview.MedianUsPerRequest, 0) + " µs",
                 ratio(overview.MedianUsPerRequest, alone.MedianUsPerRequest)});
  beside.Print(std::cout);
  goals->push_back({"CPU on X11 with 总线总览 polling 30 modules (per request)",
                    Fixed(overview.MedianShare, 3) + " % (" + Fixed(overview.MedianUsPerRequest, 0) + " µs)",
                    "main window: " + Fixed(alone.MedianShare, 3) + " % (" + Fixed(alone.MedianUsPerRequest, 0) + " µs)",
                    "(reported)", true});
}

}  // namespace

void RunCpuSection(const BenchOptions& options, const std::string& binDir, const std::string& display,
                   std::vector<GoalRow>* goals) {
  std::cout << "\n## CPU while polling: the program on X11, a living module (" << options.CpuRuns << " runs of "
            << options.CpuSeconds << " s)\n\n";
  if (display.empty()) {
    std::cout << "cpu: needs the benchmark's Xvfb (scripts/install-packages xvfb xdotool): skipped; the "
                 "cadence section gives the figure on the offscreen platform\n";
    return;
  }
  if (system("command -v xdotool >/dev/null 2>&1") != 0) {
    std::cout << "cpu: needs xdotool to click 运行 (scripts/install-packages xdotool): skipped\n";
    return;
  }
  const CpuRuns alone = RunCpuRuns(binDir, display, options.CpuRuns, options.CpuSeconds, {}, "");
  const std::vector<double>& shares = alone.Shares;
  if (shares.empty()) return;
  const double median = alone.MedianShare;
  const double worst = *std::max_element(shares.begin(), shares.end());
  goals->push_back({"CPU while polling on X11, median of runs", Fixed(median, 3) + " %", "", "≤ 0.6 %",
                    median <= 0.6});
  goals->push_back({"CPU while polling on X11, every run", "≤ " + Fixed(worst, 3) + " %", "", "≤ 0.8 %",
                    worst <= 0.8 && static_cast<int>(shares.size()) == options.CpuRuns});
  if (options.Monitor) CompareOpen(options, binDir, display, median, "ctrl+l", "通讯记录", "monitor window", goals);
  if (options.Trend) CompareOpen(options, binDir, display, median, "ctrl+t", "趋势图", "trend window", goals);
  if (options.Overview) CompareOverview(options, binDir, display, alone, goals);
}
