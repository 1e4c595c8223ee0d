#pragma once
// One of the tool's programs run as a user starts it from a shell: its own process, the
// signals at their defaults, its standard output and error read as they come, and ended
// by the test when it says so or when it is stuck.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

struct Ran {
  int status = -1;  // the exit status; -1 when the program did not exit by itself
  int signal = 0;   // the signal that ended it, if one did
  std::string out, err;
  std::chrono::milliseconds took{0};
};

// The test's own environment, which a program it starts inherits unless told otherwise.
inline std::vector<std::string> OwnEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  return env;
}

struct Spawn {
  std::vector<std::string> args;                    // the program first
  std::vector<std::string> env = OwnEnvironment();  // the program's whole environment
  rlim_t fileSizeLimit = RLIM_INFINITY;             // ulimit -f, in bytes
  // Asked with what came so far, each time more comes and at least every 100 ms: true
  // closes standard output's reading end; the program is then left to end by itself.
  std::function<bool(const std::string& out, const std::string& err)> closeOutWhen;
  // Asked likewise: true sends the program stopSignal, once.
  std::function<bool(const std::string& out, const std::string& err)> stopWhen;
  int stopSignal = SIGTERM;
  // A generous bound: it only ends a run that has already gone wrong.
  std::chrono::seconds deadline{30};
};

inline Ran RunProgram(const Spawn& s) {
  using Clock = std::chrono::steady_clock;
  std::vector<std::string> env = s.env, args = s.args;
  std::vector<char*> envp, argv;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  Ran ran;
  int outPipe[2], errPipe[2];
  if (args.empty() || pipe2(outPipe, O_CLOEXEC) != 0) return ran;
  if (pipe2(errPipe, O_CLOEXEC) != 0) {
    close(outPipe[0]);
    close(outPipe[1]);
    return ran;
  }
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    // Only calls a child of a threaded program may make before exec. A signal the test
    // ignores would stay ignored across exec; a shell starts programs with none.
    for (const int sig : {SIGPIPE, SIGXFSZ, SIGINT, SIGTERM}) signal(sig, SIG_DFL);
    rlimit limit{s.fileSizeLimit, s.fileSizeLimit};
    if (s.fileSizeLimit != RLIM_INFINITY) setrlimit(RLIMIT_FSIZE, &limit);
    dup2(outPipe[1], STDOUT_FILENO);
    dup2(errPipe[1], STDERR_FILENO);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(outPipe[1]);
  close(errPipe[1]);
  if (pid < 0) {
    close(outPipe[0]);
    close(errPipe[0]);
    ADD_FAILURE() << "cannot start " << args[0];
    return ran;
  }
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  bool stopped = false;
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    if (Clock::now() - start > s.deadline) {
      kill(pid, SIGKILL);
      ADD_FAILURE() << args[0] << " did not end: " << ran.out << ran.err;
      break;
    }
    if (poll(fds, 2, 100) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char chunk[4096];
      const ssize_t n = read(fds[i].fd, chunk, sizeof chunk);
      if (n <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
        continue;
      }
      (i == 0 ? ran.out : ran.err).append(chunk, static_cast<std::size_t>(n));
    }
    if (fds[0].fd >= 0 && s.closeOutWhen && s.closeOutWhen(ran.out, ran.err)) {
      close(fds[0].fd);
      fds[0].fd = -1;
    }
    if (!stopped && s.stopWhen && s.stopWhen(ran.out, ran.err)) {
      kill(pid, s.stopSignal);
      stopped = true;
    }
  }
  for (auto& f : fds)
    if (f.fd >= 0) close(f.fd);
  int status = 0;
  waitpid(pid, &status, 0);
  ran.took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  if (WIFEXITED(status)) ran.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) ran.signal = WTERMSIG(status);
  return ran;
}
