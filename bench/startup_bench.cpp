#include "bench/startup_bench.h"

#include <cstdio>

#include "bench/spawn.h"

namespace {

void RunOnce(const std::string& path, const std::vector<std::string>& env, StartupSeries* into) {
  const ChildRun run = RunChild(path, {}, env, 20.0);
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

StartupResult RunStartup(const std::string& toolPath, const std::string& floorPath, int runs,
                         const std::string& display) {
  StartupResult result;
  std::vector<std::string> changes{"KORVEX88_FIRST_SHOWN=1"};
  if (display.empty()) {
    result.Platform = "offscreen";
    changes.push_back("QT_QPA_PLATFORM=offscreen");
    changes.push_back("DISPLAY");
  } else {
    result.Platform = "xcb on Xvfb " + display;
    changes.push_back("QT_QPA_PLATFORM=xcb");
    changes.push_back("DISPLAY=" + display);
  }
  const auto env = EnvironmentWith(changes);

  RunOnce(toolPath, env, nullptr);
  RunOnce(floorPath, env, nullptr);
  for (int i = 0; i < runs; ++i) {
    // Alternate which goes first, so neither always follows the other's cache effects.
    if (i % 2 == 0) {
      RunOnce(toolPath, env, &result.Tool);
      RunOnce(floorPath, env, &result.Floor);
    } else {
      RunOnce(floorPath, env, &result.Floor);
      RunOnce(toolPath, env, &result.Tool);
    }
  }
  return result;
}
