#pragma once
#include <chrono>
#include <time.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace sim {
class PtyLine;
}

// CPU time (user + system) of this whole process so far, in ns.
double ProcessCpuNs();
// User and system time of the calling thread so far, in ns.
struct ThreadCpu {
  double UserNs = 0;
  double SystemNs = 0;
};
ThreadCpu CallingThreadCpu();

// Collects, from the simulated line's own thread, when each whole request was
// read and when the last byte of each reply was written (CLOCK_MONOTONIC, ns).
class LineRecorder {
 public:
  // Sets the line's hooks; call before the line starts.
  void Attach(sim::PtyLine& line);
  void Reset();

  size_t Requests() const;
  size_t Replies() const;
  std::vector<double> RequestTimesNs() const;
  std::vector<std::vector<uint8_t>> RequestFrames() const;
  // When the last byte of reply `index` (counted from the last Reset) was written,
  // waiting up to `timeout` for it; negative when it did not come.
  double ReplyWrittenNs(size_t index, std::chrono::milliseconds timeout);
  // The bytes of reply `index`, as written.
  std::vector<uint8_t> ReplyBytes(size_t index) const;
  // The CPU time the line's own thread has used so far (0 before its first
  // request). Subtracted from the process's time, it leaves the tool's.
  double LineThreadCpuNs() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable replied_;
  std::vector<double> requestNs_;
  std::vector<std::vector<uint8_t>> requests_;
  std::vector<double> replyNs_;
  std::vector<std::vector<uint8_t>> replies_;
  bool haveLineThread_ = false;
  clockid_t lineThreadClock_{};
};

double SteadyNs(std::chrono::steady_clock::time_point at);
double NowNs();
