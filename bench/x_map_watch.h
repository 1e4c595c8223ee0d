#pragma once
#include <cstdint>
#include <string>

// Watches an X display from outside the programs on it: a raw connection that
// hears the server report each top-level window as it is mapped. The time a map is
// read is the benchmark's "first mapped window", with nothing of the benchmark
// inside the program measured.
class XMapWatch {
 public:
  XMapWatch() = default;
  XMapWatch(const XMapWatch&) = delete;
  XMapWatch& operator=(const XMapWatch&) = delete;
  ~XMapWatch();

  // Connects to the display (":N") and starts listening; false when it cannot.
  bool Open(const std::string& display);

  struct Mapped {
    uint32_t Window = 0;  // 0: none within the time
    double AtNs = 0;      // CLOCK_MONOTONIC when the server's notice was read
    int Width = 0, Height = 0;
  };
  // The next top-level window mapped, waiting up to timeoutMs.
  Mapped WaitForMap(int timeoutMs);

 private:
  struct xcb_connection_t* connection_ = nullptr;
  uint32_t root_ = 0;
};
