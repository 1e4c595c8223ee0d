/*
 * Reads figures about another process from /proc. Thread CPU comes from each task's schedstat,
 * sleeps from each task's status, user and system ticks from stat, and kB values from status. A
 * process that is gone shows as -1. CpuPerSecondMs takes thread CPU at whole-second marks on the
 * monotonic clock and returns the difference for each second.
 */
#include "bench/proc_figures.h"

#include <chrono>
#include <thread>

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "bench/spawn.h"

namespace {

// Calls visit with the /proc folder of each thread of a process; false if it is gone.
template <typename Visit>
bool ForEachThread(int pid, Visit visit) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(tasks.c_str());
  if (dir == nullptr) return false;
  while (dirent* entry = readdir(dir))
    if (entry->d_name[0] != '.') visit(tasks + "/" + entry->d_name);
  closedir(dir);
  return true;
}

}  // namespace

double ProcessThreadsCpuNs(int pid) {
  double total = 0;
  const bool found = ForEachThread(pid, [&total](const std::string& task) {
    std::ifstream stat(task + "/schedstat");
    double onCpuNs = 0;
    // The first number in schedstat is the thread's time on the CPU in ns; a file that cannot be
    // read adds nothing.
    if (stat >> onCpuNs) total += onCpuNs;
  });
  return found ? total : -1;
}

long ProcessThreadsSleeps(int pid) {
  long total = 0;
  const bool found = ForEachThread(pid, [&total](const std::string& task) {
    std::ifstream status(task + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) total += std::atol(line.c_str() + line.find(':') + 1);
  });
  return found ? total : -1;
}

UserSystemMs ProcessUserSystemMs(int pid) {
  UserSystemMs out;
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  if (!std::getline(in, stat)) return out;
  // The name in parentheses may hold blanks: the fields are counted after its end.
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return out;
  std::istringstream fields(stat.substr(close + 1));
  std::string field;
  // State is field 3; utime and stime are fields 14 and 15.
  for (int n = 3; n <= 13; ++n)
    if (!(fields >> field)) return out;
  double user = 0, system = 0;
  if (!(fields >> user >> system)) return out;
  // At 100 ticks a second each tick is 10 ms, so 250 ticks become 2,500 ms.
  const double msPerTick = 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
  out.UserMs = user * msPerTick;
  out.SystemMs = system * msPerTick;
  return out;
}

long StatusKbOf(int pid, const std::string& key) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  const std::string head = key + ":";
  for (std::string line; std::getline(status, line);)
    if (line.rfind(head, 0) == 0) return std::atol(line.c_str() + head.size());
  return -1;
}

std::vector<double> CpuPerSecondMs(int pid, int seconds, double wallBeforeNs, double cpuBeforeNs) {
  std::vector<double> perSecond;
  double previous = cpuBeforeNs;
  for (int s = 1; s <= seconds; ++s) {
    // Each mark is counted from wallBeforeNs, not from the last wake, so a late wake does not push
    // back the later marks; a mark already past is read at once.
    const double due = wallBeforeNs + s * 1e9;
    const double now = MonotonicNs();
    if (due > now) std::this_thread::sleep_for(std::chrono::nanoseconds(static_cast<long long>(due - now)));
    const double cpu = ProcessThreadsCpuNs(pid);
    perSecond.push_back((cpu - previous) / 1e6);
    previous = cpu;
  }
  return perSecond;
}
