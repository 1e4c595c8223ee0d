/*
 * Builds labelled text figures about the host for the report. The CPU model and memory come from
 * /proc, the core count from sysconf and the kernel from uname. It adds the Qt and compiler
 * versions and the build type, which is "unknown" when the build defines none. Each /proc reader
 * returns "unknown" when its key is not found.
 */
#include "bench/machine_info.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <QtGlobal>
#include <fstream>

#ifndef KORVEX88_BUILD_TYPE
#define KORVEX88_BUILD_TYPE "unknown"
#endif

namespace {

std::string CpuModel() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line;
  while (std::getline(cpuinfo, line)) {
    if (line.rfind("model name", 0) == 0) {
      const auto colon = line.find(':');
      if (colon != std::string::npos) return line.substr(line.find_first_not_of(' ', colon + 1));
    }
  }
  return "unknown";
}

std::string MemoryTotal() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  long kb = 0;
  while (meminfo >> key >> kb) {
    // MemTotal is given in kB. Adding half a GiB before dividing rounds to the nearest GiB, so 16
    // 000 000 kB gives 15 GiB.
    if (key == "MemTotal:") return std::to_string((kb + 512 * 1024) / (1024 * 1024)) + " GiB";
    // Drops the rest of the line, such as the unit, so the next read starts at the next key.
    meminfo.ignore(256, '\n');
  }
  return "unknown";
}

}  // namespace

std::vector<std::pair<std::string, std::string>> MachineInfo() {
  utsname host{};
  uname(&host);
  return {
      {"CPU", CpuModel()},
      {"Cores", std::to_string(sysconf(_SC_NPROCESSORS_ONLN)) + " online"},
      {"Memory", MemoryTotal()},
      {"Kernel", std::string(host.sysname) + " " + host.release + " " + host.machine},
      {"Qt", qVersion()},
      {"Compiler", __VERSION__},
      {"Build", KORVEX88_BUILD_TYPE},
  };
}

std::string LoadAverage() {
  std::ifstream loadavg("/proc/loadavg");
  std::string one, five, fifteen;
  // Reads the first three whitespace-separated figures. If the file cannot be read, the result is
  // just the two joining spaces.
  loadavg >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}
