#pragma once
#include <string>

#include "bench/private_server.h"

// A private X server (Xvfb) for the start-up runs, so that the windows are real
// X11 windows mapped and exposed as on a desktop. Ends the server when destroyed.
class XvfbServer {
 public:
  // Starts Xvfb and waits until it accepts clients; false when there is none.
  bool Start();
  // ":N" once started.
  const std::string& Display() const { return display_; }

 private:
  PrivateServer server_;
  std::string display_;
};
