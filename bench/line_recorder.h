#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace sim {
class PtyLine;
}

// User and system CPU time, in ns.
struct CpuTime {
  double UserNs = 0;
  double SystemNs = 0;
  double TotalNs() const { return UserNs + SystemNs; }
};
CpuTime operator-(const CpuTime& a, const CpuTime& b);
// This whole process so far.
CpuTime ProcessCpu();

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
  // The CPU time the line's own thread has used, as of its last reply written.
  // Subtracted from the process's time, it leaves the tool's.
  CpuTime LineThreadCpu() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable replied_;
  std::vector<double> requestNs_;
  std::vector<std::vector<uint8_t>> requests_;
  std::vector<double> replyNs_;
  std::vector<std::vector<uint8_t>> replies_;
  CpuTime lineCpu_;
};

double SteadyNs(std::chrono::steady_clock::time_point at);
double NowNs();
