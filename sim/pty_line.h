#pragma once
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "sim/line.h"

namespace sim {

// A Line served on a pseudo-terminal pair from its own thread. The tool opens
// the terminal end through a symbolic link (linkPath), as it would open a serial
// device; the line reads requests from the other end and writes the replies.
// The rate the tool sets on its port is the rate the line runs at: each time the
// line takes bytes it reads the pair's rate, and only modules at that rate hear
// them.
// Everything here may be called from any thread of the same process.
class PtyLine {
 public:
  using Clock = std::chrono::steady_clock;
  // Called on the line's thread, without the line's lock held.
  using Hook = std::function<void(const Exchange&, Clock::time_point)>;

  struct Options {
    std::string linkPath;
    std::vector<Module> modules;
    FaultPlan faults;
    uint32_t seed = 1;
    int baud = 0;         // > 0: each reply is held back by its wire time at this rate
                          // (a delay only: which modules answer is set by the port's rate)
    bool living = true;   // false: the modules stand still unless edited
    int64_t gapMs = 20;   // quiet time that ends a frame in progress
    // Listeners' ends: a pseudo-terminal pair each, its terminal end linked at the
    // path, that hears every byte on the line in order (the requests as the line
    // takes them, the replies as they are written). What a listener writes there is
    // counted and otherwise ignored: it never reaches the modules.
    std::vector<std::string> tapPaths;
  };

  explicit PtyLine(Options options);
  ~PtyLine();
  PtyLine(const PtyLine&) = delete;
  PtyLine& operator=(const PtyLine&) = delete;

  // Opens the pair, makes linkPath a symbolic link to the terminal end and starts
  // serving. False (and the reason in *error) when the pair or the link cannot be
  // made; an existing symbolic link at linkPath is replaced, any other file is not.
  // The same for each of tapPaths.
  bool start(std::string* error = nullptr);
  // Stops serving, closes the pair and removes the link. Also done by the destructor.
  void stop();
  bool running() const { return thread_.joinable(); }

  const std::string& linkPath() const { return options_.linkPath; }
  // Bytes the listeners wrote into their ends, all taps together; and bytes of the
  // line a listener did not read in time and that were dropped for it.
  uint64_t bytesWrittenToTaps() const;
  uint64_t bytesDroppedForTaps() const;
  std::string devicePath() const;  // the terminal end the link points to

  // The modules' truth, as a copy taken under the line's lock.
  std::vector<Module> modules() const;
  std::optional<Module> module(uint8_t station) const;
  // Changes a module in place under the line's lock; false if no such station.
  bool editModule(uint8_t station, const std::function<void(Module&)>& edit);
  // Any other access to the line under its lock.
  void withLine(const std::function<void(Line&)>& use);
  Counts counts() const;
  uint64_t repliesWritten() const;
  void setFaults(FaultPlan plan);
  void setLiving(bool living);

  // Port loss: dropLine closes the pair (the tool's open port hangs up) and
  // removes the link; restoreLine opens a new pair behind the same link path.
  bool dropLine();
  bool restoreLine(std::string* error = nullptr);

  // Timing: when the last byte of each whole request was read and when the last
  // byte of each reply was written. Set the hooks before start().
  void onRequest(Hook hook);
  void onReplyWritten(Hook hook);
  Clock::time_point lastRequestAt() const;
  Clock::time_point lastReplyWrittenAt() const;

  // Waits until done(counts, repliesWritten) holds or the timeout passes; checked
  // after each request and each reply written. Returns whether it holds.
  bool waitFor(const std::function<bool(const Counts&, uint64_t)>& done,
               std::chrono::milliseconds timeout);

 private:
  struct Outgoing {
    Exchange exchange;
    Clock::time_point due;
    std::size_t written = 0;
  };

  struct Tap {
    std::string path;
    int master = -1;
    int slave = -1;  // held open, as the link's, so that bytes wait for a listener
    std::string device;
    std::deque<uint8_t> backlog;  // the line's bytes not yet taken by the pair
  };

  bool openPair(std::string* error);
  bool openTaps(std::string* error);
  void closeTaps();
  // The line's bytes, in the order they passed, to every listener's end.
  void hear(const uint8_t* bytes, std::size_t count);
  void flushTaps();
  // Reads and counts what listeners wrote into the taps whose poll events say so.
  void readTaps(const std::vector<short>& events);
  void closePair();
  void serve();
  void readRequests();
  void writeReplies();
  void schedule(std::vector<Exchange> exchanges, Clock::time_point now);
  void runOnThread(char command);

  Options options_;
  mutable std::mutex mutex_;  // guards line_, the times, the counters and the pair
  std::condition_variable changed_;
  Line line_;
  Hook onRequest_;
  Hook onReplyWritten_;
  Clock::time_point lastRequestAt_{};
  Clock::time_point lastReplyWrittenAt_{};
  uint64_t repliesWritten_ = 0;

  std::vector<Tap> taps_;  // the line's thread only, after start()
  uint64_t tapBytesIn_ = 0;       // guarded by mutex_
  uint64_t tapBytesDropped_ = 0;  // guarded by mutex_

  int master_ = -1;
  int slave_ = -1;  // held open so the pair lives while the tool's port is closed
  std::string device_;
  int wake_[2] = {-1, -1};
  std::thread thread_;
  std::deque<Outgoing> outgoing_;  // the line's thread only

  std::mutex commandMutex_;
  std::condition_variable commandDone_;
  bool commandPending_ = false;
};

}  // namespace sim
