/*
 * Names the fault kinds and spoils framed replies. FaultInjector::apply first rolls one number in
 * 0..99 against the plan's percentages laid end to end. It then frames the reply PDU for the wire
 * and, if a kind was chosen, alters the frame for it. Every draw comes from the one seeded
 * mt19937, so the draws happen in a fixed order for each reply.
 */
#include "sim/faults.h"

#include "sim/wire.h"

namespace sim {

namespace {

// Indexed by FaultKind's value, so this order must match the enum.
constexpr const char* kNames[kFaultKinds] = {"garbage", "short",  "badcheck",
                                             "silence", "noise", "otheraddress"};

char Digit(int nibble) { return static_cast<char>(nibble < 10 ? '0' + nibble : 'A' + nibble - 10); }

}  // namespace

const char* FaultName(FaultKind kind) { return kNames[static_cast<int>(kind)]; }

std::optional<FaultKind> ParseFaultName(std::string_view name) {
  for (int k = 0; k < kFaultKinds; ++k)
    if (name == kNames[k]) return static_cast<FaultKind>(k);
  if (name == "badcrc" || name == "badlrc") return FaultKind::BadCheck;
  return std::nullopt;
}

int FaultPlan::total() const {
  int sum = 0;
  for (int p : percent) sum += p;
  return sum;
}

FaultInjector::FaultInjector(FaultPlan plan, uint32_t seed) : plan_(plan), rng_(seed) {}

Bytes FaultInjector::randomBytes(std::size_t n) {
  Bytes bytes(n);
  for (auto& b : bytes) b = static_cast<uint8_t>(next(256));
  return bytes;
}

FaultInjector::Outcome FaultInjector::apply(Wire wire, const Bytes& pdu) {
  std::optional<FaultKind> fault;
  // With an all-zero plan no number is drawn, so the generator's sequence is left untouched.
  if (plan_.total() > 0) {
    const int roll = static_cast<int>(next(100));
    int upTo = 0;
    for (int k = 0; k < kFaultKinds && !fault; ++k) {
      upTo += plan_.percent[k];
      // Example: percents 10, 0, 5 and roll 12 take upTo to 10, 10 and then 15, so BadCheck; a
      // roll at or above total() leaves the reply good.
      if (roll < upTo) fault = static_cast<FaultKind>(k);
    }
  }
  Bytes frame = FrameIn(wire, pdu);
  if (!fault) return {frame, fault};
  switch (*fault) {
    case FaultKind::Garbage:
      frame = randomBytes(frame.size());
      break;
    case FaultKind::Short:
      // Removes 1 to size-1 bytes, so at least one byte stays: an 8-byte frame keeps 1 to 7.
      frame.resize(frame.size() - 1 - next(static_cast<uint32_t>(frame.size() - 1)));
      break;
    case FaultKind::BadCheck:
      if (wire == Wire::Rtu) {
        frame.back() ^= static_cast<uint8_t>(1u << next(8));
      } else {
        const std::size_t at = frame.size() - 4;  // the two LRC digits before CR LF
        // XOR with 1..255 is never zero, so the written LRC always differs from the right one.
        const uint8_t lrc = Lrc(pdu.data(), pdu.size()) ^ static_cast<uint8_t>(1 + next(255));
        frame[at] = static_cast<uint8_t>(Digit(lrc >> 4));
        frame[at + 1] = static_cast<uint8_t>(Digit(lrc & 15));
      }
      break;
    case FaultKind::Silence:
      frame.clear();
      break;
    case FaultKind::Noise: {
      Bytes noisy = randomBytes(1 + next(4));
      noisy.insert(noisy.end(), frame.begin(), frame.end());
      frame = noisy;
      break;
    }
    case FaultKind::OtherAddress: {
      Bytes other = pdu;
      // Adding 1..254 modulo 256 never lands back on the original address, and the rebuilt frame
      // carries a good check for the new address.
      other[0] = static_cast<uint8_t>(other[0] + 1 + next(254));
      frame = FrameIn(wire, other);
      break;
    }
  }
  return {frame, fault};
}

}  // namespace sim
