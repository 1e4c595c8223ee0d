/*
 * Starts benchmark programs with posix_spawn and measures them. RunChild runs a program until it
 * ends or a deadline passes, collecting its stdout through a pipe. SpawnChild leaves a program
 * running with its output discarded, and EndChild stops it later. Both spawns stamp MonotonicNs
 * just before the call, and both report CPU time as user plus system time from wait4's rusage.
 * EnvironmentWith builds the envp they take.
 */
#include "bench/spawn.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/desktop/first_shown.h"

extern char** environ;

double MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& changes) {
  auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool changed = false;
    // An environ entry is dropped when its name matches the name of any change. Changes holding
    // '=' are then appended, so a bare NAME only removes. For example, {"DISPLAY",
    // "QT_QPA_PLATFORM=xcb"} drops both variables and adds back only QT_QPA_PLATFORM=xcb.
    for (const auto& c : changes) changed = changed || nameOf(c) == nameOf(entry);
    if (!changed) env.push_back(entry);
  }
  for (const auto& c : changes)
    if (c.find('=') != std::string::npos) env.push_back(c);
  return env;
}

namespace {

// posix_spawn's argv or envp: the strings (after `first`, if given), then a null.
std::vector<char*> NullEnded(const std::vector<std::string>& strings, const std::string* first = nullptr) {
  std::vector<char*> list;
  // The pointers point into the given strings, so the list is valid only while those strings live.
  if (first != nullptr) list.push_back(const_cast<char*>(first->c_str()));
  for (const auto& s : strings) list.push_back(const_cast<char*>(s.c_str()));
  list.push_back(nullptr);
  return list;
}

}  // namespace

int SpawnChild(const std::string& path, const std::vector<std::string>& args,
               const std::vector<std::string>& environment, double* startedAtNs) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv = NullEnded(args, &path);
  std::vector<char*> envp = NullEnded(environment);
  pid_t pid = -1;
  *startedAtNs = MonotonicNs();
  // posix_spawnp searches PATH when path has no slash, whereas RunChild's posix_spawn takes path
  // as given.
  const int spawned = posix_spawnp(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

double EndChild(int pid) {
  // A pid of -1 or 0 from a failed spawn is never signalled, because kill with those values
  // targets a process group or every process.
  if (pid <= 0) return 0;
  kill(pid, SIGTERM);
  int status = 0;
  rusage usage{};
  // After SIGTERM it checks for the exit up to 100 times at 10 ms intervals, about one second,
  // before falling back to SIGKILL and a blocking wait.
  for (int i = 0; i < 100; ++i) {
    if (wait4(pid, &status, WNOHANG, &usage) == pid) {
      // Seconds are scaled to ms and microseconds divided down to ms. For example, 1 s plus 250000
      // µs in total gives 1000 + 250 = 1250 ms.
      return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
             static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    }
    usleep(10000);
  }
  kill(pid, SIGKILL);
  wait4(pid, &status, 0, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Reads the child's /proc status, so it must be called before EndChild reaps the child.
long PeakRssKbOf(int pid) { return PeakRssKb(("/proc/" + std::to_string(pid) + "/status").c_str()); }

ChildRun RunChild(const std::string& path, const std::vector<std::string>& args,
                  const std::vector<std::string>& environment, double timeLimitSeconds) {
  ChildRun run;
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return run;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

  std::vector<char*> argv = NullEnded(args, &path);
  std::vector<char*> envp = NullEnded(environment);

  pid_t pid = -1;
  run.StartedAtNs = MonotonicNs();
  const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its write end so that read returns 0 once the child's stdout closes;
  // otherwise the loop would run until the deadline.
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return run;
  }

  const double deadline = run.StartedAtNs + timeLimitSeconds * 1e9;
  char buffer[4096];
  for (;;) {
    const double left = deadline - MonotonicNs();
    if (left <= 0) {
      run.TimedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    pollfd p{out[0], POLLIN, 0};
    // The timeout is the remaining time in ms, rounded down plus one so it is never 0. For
    // example, 2.5 ms left gives 3. A timeout or poll error loops back to the deadline check.
    if (poll(&p, 1, static_cast<int>(left / 1e6) + 1) <= 0) continue;
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    run.Output.append(buffer, static_cast<size_t>(n));
  }
  close(out[0]);

  int status = 0;
  rusage usage{};
  // The blocking wait reaps the child, whether it exited or was killed, and fills usage.
  wait4(pid, &status, 0, &usage);
  // Finished depends only on the deadline, not on the exit status.
  run.Finished = !run.TimedOut;
  run.CpuMs = (static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
  return run;
}
