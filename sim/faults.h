#pragma once
#include <array>
#include <optional>
#include <random>
#include <string_view>

#include "sim/module.h"

namespace sim {

// What can go wrong with a reply on a real line.
enum class FaultKind {
  Garbage,       // random bytes of the reply's length
  Short,         // the reply breaks off before its end
  BadCheck,      // the CRC (RTU) or the LRC (ASCII) does not match
  Silence,       // no reply at all
  Noise,         // 1 to 4 random bytes ahead of a good reply
  OtherAddress,  // a good reply carrying another station address
};
constexpr int kFaultKinds = 6;

// "garbage", "short", "badcheck", "silence", "noise", "otheraddress".
const char* FaultName(FaultKind kind);
// The names above; "badcrc" and "badlrc" also name BadCheck.
std::optional<FaultKind> ParseFaultName(std::string_view name);

// How often each fault strikes, in percent of the replies; at most 100 together.
struct FaultPlan {
  std::array<int, kFaultKinds> percent{};
  int& operator[](FaultKind kind) { return percent[static_cast<int>(kind)]; }
  int operator[](FaultKind kind) const { return percent[static_cast<int>(kind)]; }
  int total() const;
};

// Frames replies and spoils some of them. The same plan, seed and sequence of
// replies give the same faults and the same spoilt bytes.
class FaultInjector {
 public:
  explicit FaultInjector(FaultPlan plan = {}, uint32_t seed = 1);

  struct Outcome {
    Bytes bytes;  // what goes on the line; empty for silence
    std::optional<FaultKind> fault;
  };
  Outcome apply(Wire wire, const Bytes& replyPdu);

  const FaultPlan& plan() const { return plan_; }
  void setPlan(FaultPlan plan) { plan_ = plan; }

 private:
  uint32_t next(uint32_t bound) { return static_cast<uint32_t>(rng_() % bound); }
  Bytes randomBytes(std::size_t n);

  FaultPlan plan_;
  std::mt19937 rng_;
};

}  // namespace sim
