#include "bench/startup_bench.h"

#include <cstdio>

#include "bench/spawn.h"

namespace {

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
  std::vector<std::string> changes{"KORVEX88_FIRST_SHOWN=1"};
  if (display.empty()) {
    platform = "offscreen";
    changes.push_back("QT_QPA_PLATFORM=offscreen");
    changes.push_back("DISPLAY");
  } else {
    platform = "xcb on Xvfb " + display;
    changes.push_back("QT_QPA_PLATFORM=xcb");
    changes.push_back("DISPLAY=" + display);
  }
  const auto env = EnvironmentWith(changes);

  for (const auto& p : programs) RunOnce(p, env, nullptr);
  const size_t n = programs.size();
  for (int round = 0; round < runs; ++round) {
    // Each round starts with another program, so none always follows the same one.
    for (size_t k = 0; k < n; ++k) {
      auto& p = programs[(k + static_cast<size_t>(round)) % n];
      RunOnce(p, env, &p.Series);
    }
  }
  return platform;
}
