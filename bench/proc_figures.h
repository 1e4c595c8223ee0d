#pragma once
#include <string>
#include <vector>

// What the system counts for another process of this machine, read from /proc.

// CPU time of every thread of a process so far, in ns (the scheduler's count, exact
// to the nanosecond where /proc/PID/stat counts 10 ms ticks); -1 if it is gone.
double ProcessThreadsCpuNs(int pid);
// Times the threads of a process have gone to sleep so far (their voluntary context
// switches): each is a wake-up later, dear on a virtual machine. -1 if it is gone.
long ProcessThreadsSleeps(int pid);
// The CPU of the process's threads in each whole second from `wallBeforeNs` (the
// monotonic clock) on, `seconds` of them, in ms; `cpuBeforeNs` its CPU at that time.
std::vector<double> CpuPerSecondMs(int pid, int seconds, double wallBeforeNs, double cpuBeforeNs);

// User and system time of a process so far (/proc/PID/stat, in its clock ticks turned
// into ms); both -1 if it is gone.
struct UserSystemMs {
  double UserMs = -1;
  double SystemMs = -1;
};
UserSystemMs ProcessUserSystemMs(int pid);

// A "kB" line of /proc/PID/status ("VmRSS", "VmHWM"), in kB; -1 if unknown.
long StatusKbOf(int pid, const std::string& key);
