#pragma once
#include <string>
#include <vector>

// A server the benchmark starts for itself and ends with itself (an X server, a
// message bus). It is ready when it has written one line to the descriptor named
// in its arguments; that line is what the server says about where to reach it.
class PrivateServer {
 public:
  PrivateServer() = default;
  PrivateServer(const PrivateServer&) = delete;
  PrivateServer& operator=(const PrivateServer&) = delete;
  ~PrivateServer();

  // Runs args[0] from PATH with every "{fd}" in args replaced by the number of the
  // descriptor it reports on, and waits up to ten seconds for its line; false when
  // the program is missing or never reports.
  bool Start(std::vector<std::string> args);
  // The line it wrote, without its newline.
  const std::string& Line() const { return line_; }

 private:
  int pid_ = -1;
  std::string line_;
};
