#pragma once
#include <array>
#include <optional>
#include <vector>

#include "sim/faults.h"
#include "sim/module.h"

namespace sim {

struct Counts {
  uint64_t requestsSeen = 0;    // whole frames with a good check, for any station
  uint64_t repliesSent = 0;     // replies put on the line, spoilt ones included
  uint64_t faultsInjected = 0;  // silence included
  std::array<uint64_t, kFaultKinds> faults{};
  uint64_t bytesDiscarded = 0;  // received bytes that made no good frame
};

// One request taken off the line and what goes back.
struct Exchange {
  Wire wire = Wire::Rtu;
  Bytes request;  // the request frame as received
  uint8_t station = 0;
  Bytes reply;  // the bytes to send; empty for silence
  std::optional<FaultKind> fault;
};

// A line of modules behind one port. It takes the bytes a tool writes and
// answers as the modules on a real line would: a request reaches every module,
// and only the module with that station address set up for that framing and
// for the rate the line runs at answers; all others keep silent. A module at
// another rate hears only noise, so it neither answers nor takes effect.
//
// Requests are cut from the byte stream as a module does: an ASCII frame runs
// from ':' to CR LF; an RTU frame is as long as its function code makes it, and
// a gap on the line (gapMs without a byte) ends any frame in progress.
//
// The line keeps its own clock, which only advance() moves, so tests step time.
class Line {
 public:
  explicit Line(std::vector<Module> modules, FaultPlan faults = {}, uint32_t seed = 1);

  // Bytes arriving at the line's current time; returns the requests they
  // complete, in order, with their replies.
  std::vector<Exchange> receive(const Bytes& bytes);
  // Time passes: the modules live (unless stilled), and a gap ends a pending frame.
  std::vector<Exchange> advance(int64_t ms);
  // One whole frame followed by a gap: the bytes that go back (empty: silence).
  Bytes respond(const Bytes& frame);

  std::vector<Module>& modules() { return modules_; }
  const std::vector<Module>& modules() const { return modules_; }
  // The first module with this station address, or nullptr.
  Module* find(uint8_t station);

  const Counts& counts() const { return counts_; }
  void setFaults(FaultPlan plan) { injector_.setPlan(plan); }
  const FaultPlan& faults() const { return injector_.plan(); }
  void setLiving(bool living) { living_ = living; }
  bool living() const { return living_; }
  void setGapMs(int64_t ms) { gapMs_ = ms; }
  // The rate in bit/s the line runs at, as the port at the other end is set;
  // requests received from now on are heard by the modules at this rate only.
  // A rate no module runs at (0 for unknown) leaves every module silent.
  void setLineRate(int bitsPerSecond) { lineRate_ = bitsPerSecond; }
  int lineRate() const { return lineRate_; }
  int64_t now() const { return now_; }

 private:
  void parse(bool gapSeen, std::vector<Exchange>& out);
  void handle(Wire wire, const Bytes& frame, std::vector<Exchange>& out);
  void discard(std::size_t count);

  std::vector<Module> modules_;
  FaultInjector injector_;
  Counts counts_;
  Bytes pending_;
  int64_t now_ = 0;
  int64_t lastByteAt_ = 0;
  int64_t gapMs_ = 20;
  int lineRate_ = 9600;  // the tool's rate as it starts
  bool living_ = true;
};

}  // namespace sim
