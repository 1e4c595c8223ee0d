/*
 * Starts a helper program and waits for it to say it is ready on a pipe. The number of the pipe's
 * write end is put into the program's arguments, and its stdout and stderr go to /dev/null. The
 * characters read from the read end up to the first newline become Line(). When a process was
 * started, the destructor sends it SIGTERM and waits for it to end.
 */
#include "bench/private_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

PrivateServer::~PrivateServer() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

bool PrivateServer::Start(std::vector<std::string> args) {
  int ready[2];
  if (pipe(ready) != 0) return false;
  // Only the read end is close-on-exec, so the child keeps just the write end; once the parent
  // closes its own copy, the child's exit makes the read end see end of file.
  fcntl(ready[0], F_SETFD, FD_CLOEXEC);
  const std::string fd = std::to_string(ready[1]);
  for (std::string& a : args)
    for (size_t at = a.find("{fd}"); at != std::string::npos; at = a.find("{fd}")) a.replace(at, 4, fd);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(ready[1]);
  if (spawned != 0) {
    close(ready[0]);
    return false;
  }
  pid_ = pid;

  char c;
  pollfd p{ready[0], POLLIN, 0};
  while (poll(&p, 1, 10000) > 0 && read(ready[0], &c, 1) == 1 && c != '\n') line_ += c;
  close(ready[0]);
  return !line_.empty();
}
