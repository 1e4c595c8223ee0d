#pragma once
#include <string>
#include <vector>

// Start-up of one program: exec to first shown window, and peak RSS by then.
struct StartupSeries {
  std::vector<double> Ms;
  std::vector<double> RssMb;
  std::vector<double> CpuMs;
  int Failures = 0;  // runs that printed no first-shown line in time
};

struct StartupResult {
  std::string Platform;  // "xcb on Xvfb :N" or "offscreen"
  StartupSeries Tool;
  StartupSeries Floor;
};

// Runs the tool and the bare window alternately, `runs` times each, after one
// unrecorded warm-up of each. An empty display means Qt's offscreen platform.
StartupResult RunStartup(const std::string& toolPath, const std::string& floorPath, int runs,
                         const std::string& display);
