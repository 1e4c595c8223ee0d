#include "bench/startup_bench.h"

#include <cstdio>

#include "bench/spawn.h"
#include "bench/x_map_watch.h"

namespace {

// On an X server: from the spawn to the server's notice that the program's first
// window is mapped, read by the benchmark's own connection; the program runs as a
// user starts it, with nothing of the benchmark inside it.
void RunOnceOnX(const StartupProgram& program, const std::vector<std::string>& env,
                XMapWatch& watch, StartupSeries* into) {
  double startedAtNs = 0;
  const int pid = SpawnChild(program.Path, program.Args, env, &startedAtNs);
  const XMapWatch::Mapped mapped = pid > 0 ? watch.WaitForMap(20000) : XMapWatch::Mapped{};
  const long rssKb = mapped.Window != 0 ? PeakRssKbOf(pid) : -1;
  const double cpuMs = EndChild(pid);
  while (watch.WaitForMap(50).Window != 0) {
  }
  if (mapped.Window == 0 || rssKb < 0) {
    if (into) ++into->Failures;
    return;
  }
  if (!into) return;
  into->Ms.push_back((mapped.AtNs - startedAtNs) / 1e6);
  into->RssMb.push_back(static_cast<double>(rssKb) / 1024.0);
  into->CpuMs.push_back(cpuMs);
}

// On Qt's offscreen platform there is no server to watch: the program's own hook
// prints when its first window has been painted.
void RunOnce(const StartupProgram& program, const std::vector<std::string>& env,
             StartupSeries* into) {
  const ChildRun run = RunChild(program.Path, program.Args, env, 20.0);
  long long shownNs = 0;
  long rssKb = 0;
  const auto at = run.Output.find("first-shown ");
  if (!run.Finished || at == std::string::npos ||
      std::sscanf(run.Output.c_str() + at, "first-shown %lld %ld", &shownNs, &rssKb) != 2) {
    if (into) ++into->Failures;
    return;
  }
  if (!into) return;
  into->Ms.push_back((static_cast<double>(shownNs) - run.StartedAtNs) / 1e6);
  into->RssMb.push_back(static_cast<double>(rssKb) / 1024.0);
  into->CpuMs.push_back(run.CpuMs);
}

}  // namespace

std::string RunStartup(std::vector<StartupProgram>& programs, int runs, const std::string& display) {
  std::string platform;
  std::vector<std::string> changes;
  XMapWatch watch;
  const bool onX = !display.empty() && watch.Open(display);
  if (!onX) {
    platform = "offscreen, to the first painted window";
    changes = {"KORVEX88_FIRST_SHOWN=1", "QT_QPA_PLATFORM=offscreen", "DISPLAY"};
  } else {
    platform = "xcb on Xvfb " + display + ", to the first mapped window";
    changes = {"KORVEX88_FIRST_SHOWN", "QT_QPA_PLATFORM=xcb", "DISPLAY=" + display};
  }
  const auto env = EnvironmentWith(changes);
  auto once = [&](StartupProgram& p, StartupSeries* into) {
    if (onX)
      RunOnceOnX(p, env, watch, into);
    else
      RunOnce(p, env, into);
  };

  for (auto& p : programs) once(p, nullptr);
  const size_t n = programs.size();
  for (int round = 0; round < runs; ++round) {
    // Each round starts with another program, so none always follows the same one.
    for (size_t k = 0; k < n; ++k) {
      auto& p = programs[(k + static_cast<size_t>(round)) % n];
      once(p, &p.Series);
    }
  }
  return platform;
}
