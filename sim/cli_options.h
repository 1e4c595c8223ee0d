#pragma once
#include <string>
#include <vector>

#include "sim/faults.h"
#include "sim/module.h"

namespace sim {

struct Counts;

struct CliOptions {
  std::string link;
  std::vector<Module> modules;
  FaultPlan faults;
  uint32_t seed = 1;
  int baud = 0;
  std::string control;  // the file read at SIGUSR1: silence and wake modules
  bool help = false;
  bool version = false;
};

// Reads korvex88-sim's arguments (argv[0] excluded). On a bad argument returns
// false with the reason in error.
bool ParseCliOptions(const std::vector<std::string>& args, CliOptions& options, std::string& error);

std::string UsageText();
std::string HelpText();
// "korvex88-sim 1.0.0": the name and the tool's version, for --version.
std::string VersionText();

// "requests seen 12, replies sent 10, faults injected 2 (silence 1, noise 1)".
std::string CountsText(const Counts& counts);

}  // namespace sim
