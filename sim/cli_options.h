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
  std::vector<std::string> taps;  // listeners' ends: each hears every byte on the line
  std::string record;   // the file that gets every frame received and sent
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
// The same with what listeners wrote into the taps, when there are taps:
// "..., bytes written into taps 0".
std::string CountsText(const Counts& counts, std::size_t taps, uint64_t tapBytes);

// One line of the record: seconds since the start with microseconds, "received" or
// "sent", the frame as hexadecimal digit pairs, and the fault that spoilt a reply:
// "12.000125 sent 0103020001B844 badcheck".
std::string RecordLine(int64_t micros, bool sent, const Bytes& frame, const char* fault);

}  // namespace sim
