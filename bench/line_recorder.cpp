/*
 * Keeps a record of the simulated line's exchanges. Hooks run on the line's own thread and push
 * each request's time and bytes, and each finished reply's time and bytes, under one mutex. The
 * benchmark thread reads that record through the accessors. Reset starts the reply indices again
 * from 0. ReplyWrittenNs sleeps on a condition variable that the reply hook signals.
 */
#include "bench/line_recorder.h"

#include <pthread.h>
#include <sys/resource.h>

#include "sim/pty_line.h"

namespace {

// timeval keeps seconds and microseconds, so microseconds are scaled by 1e3. For example, 2 s and
// 500 us gives 2 000 500 000 ns.
double Ns(const timeval& t) { return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_usec) * 1e3; }

double ClockNs(clockid_t clock) {
  timespec t{};
  if (clock_gettime(clock, &t) != 0) return 0;
  return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

}  // namespace

double ProcessCpuNs() { return ClockNs(CLOCK_PROCESS_CPUTIME_ID); }

ThreadCpu CallingThreadCpu() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return {Ns(usage.ru_utime), Ns(usage.ru_stime)};
}

double SteadyNs(std::chrono::steady_clock::time_point at) {
  return static_cast<double>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count());
}

double NowNs() { return SteadyNs(std::chrono::steady_clock::now()); }

void LineRecorder::Attach(sim::PtyLine& line) {
  line.onRequest([this](const sim::Exchange& exchange, sim::PtyLine::Clock::time_point at) {
    std::lock_guard lock(mutex_);
    // The hook runs on the line's thread, so pthread_self names that thread here. Its CPU clock is
    // looked up only once, and a failed lookup leaves the flag false so the next request tries
    // again.
    if (!haveLineThread_) haveLineThread_ = pthread_getcpuclockid(pthread_self(), &lineThreadClock_) == 0;
    requestNs_.push_back(SteadyNs(at));
    requests_.push_back(exchange.request);
  });
  line.onReplyWritten([this](const sim::Exchange& exchange, sim::PtyLine::Clock::time_point at) {
    {
      std::lock_guard lock(mutex_);
      replyNs_.push_back(SteadyNs(at));
      replies_.push_back(exchange.reply);
    }
    // The lock is released before notifying, so a woken ReplyWrittenNs can take the mutex at once.
    replied_.notify_all();
  });
}

void LineRecorder::Reset() {
  std::lock_guard lock(mutex_);
  requestNs_.clear();
  requests_.clear();
  replyNs_.clear();
  replies_.clear();
}

size_t LineRecorder::Requests() const {
  std::lock_guard lock(mutex_);
  return requestNs_.size();
}

size_t LineRecorder::Replies() const {
  std::lock_guard lock(mutex_);
  return replyNs_.size();
}

std::vector<double> LineRecorder::RequestTimesNs() const {
  std::lock_guard lock(mutex_);
  return requestNs_;
}

std::vector<std::vector<uint8_t>> LineRecorder::RequestFrames() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

double LineRecorder::ReplyWrittenNs(size_t index, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // The predicate checks the count again after each wake-up. Index 0 means the first reply since
  // the last Reset, and running out of time gives -1 instead of a time.
  if (!replied_.wait_for(lock, timeout, [&] { return replyNs_.size() > index; })) return -1;
  return replyNs_[index];
}

std::vector<uint8_t> LineRecorder::ReplyBytes(size_t index) const {
  std::lock_guard lock(mutex_);
  return index < replies_.size() ? replies_[index] : std::vector<uint8_t>{};
}

double LineRecorder::LineThreadCpuNs() const {
  std::lock_guard lock(mutex_);
  return haveLineThread_ ? ClockNs(lineThreadClock_) : 0;
}
