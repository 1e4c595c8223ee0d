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

struct StartupProgram {
  std::string Path;
  std::vector<std::string> Args;
  StartupSeries Series;
};

// Runs the programs in turn, `runs` rounds, each round in another order, after
// one unrecorded warm-up of each. An empty display means Qt's offscreen platform.
// Gives the platform used: "xcb on Xvfb :N" or "offscreen".
std::string RunStartup(std::vector<StartupProgram>& programs, int runs, const std::string& display);
