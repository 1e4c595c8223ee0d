#pragma once
#include <string>
#include <vector>

// The environment of this process with the given variables set (NAME=value) or,
// for a bare NAME, removed.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& changes);

// Starts a program with stdout going into a pipe (stderr to /dev/null) and
// collects what it printed, its exit and its CPU time.
struct ChildRun {
  bool Finished = false;     // exited (or was killed) within the time limit
  bool TimedOut = false;
  std::string Output;        // everything it wrote on stdout
  double StartedAtNs = 0;    // CLOCK_MONOTONIC just before the spawn
  double CpuMs = 0;          // user + system of the child
};
ChildRun RunChild(const std::string& path, const std::vector<std::string>& args,
                  const std::vector<std::string>& environment, double timeLimitSeconds);

// Starts a program that goes on running, its output to /dev/null; -1 when it cannot.
// StartedAtNs: CLOCK_MONOTONIC just before the spawn.
int SpawnChild(const std::string& path, const std::vector<std::string>& args,
               const std::vector<std::string>& environment, double* startedAtNs);
// Ends a child started by SpawnChild (SIGTERM, then SIGKILL after a second) and
// gives its CPU time (user + system) in ms.
double EndChild(int pid);
// The peak resident set of a running process so far (VmHWM), in kB; -1 if unknown.
long PeakRssKbOf(int pid);

// CLOCK_MONOTONIC in nanoseconds, as a double (exact to well below a microsecond).
double MonotonicNs();
