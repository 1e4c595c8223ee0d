#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/param_block.h"

// The fields of the module's replies, read from the reply's bytes as they stand after
// un-framing: station address at 0, function at 1, byte count at 2, data from 3 on.
// Each reads only its fixed positions; the caller has made sure the reply reaches
// them (the kBytes... counts below). The reply decoder reads them into a typed result;
// the traffic record puts them into words.

// How many reply bytes (address first, check excluded) each layout reads.
constexpr int kFlagReplyBytes = 5;       // two flag bytes
constexpr int kImageReplyBytes = 10;     // seven bytes: 3 DI, 2 DO, 2 V
constexpr int kRunStateReplyBytes = 4;   // one state byte
constexpr int kSysBlockStart = 3;        // the 14-byte parameter block from here on
constexpr int kSysBlockSize = kParamBlockSize;
constexpr int kSysReplyBytes = kSysBlockStart + kSysBlockSize;
constexpr int kIdentityReplyBytes = 19;  // 14 identity characters and two version numbers
constexpr int kMaxValues = 16;           // the module has 16 timers and 16 counters

// Element j is bit j of v, the group's first byte lowest.
template <std::size_t N>
void UnpackBits(std::array<int16_t, N>& bits, uint32_t v) {
  for (std::size_t j = 0; j < N; ++j) {
    bits[j] = static_cast<int16_t>(v % 2);
    v /= 2;
  }
}

// The 16 timer or counter flags of a flag reply.
void UnpackFlags(const std::vector<uint8_t>& d, std::array<int16_t, 16>& flags);

// The three groups of a bit-image reply: 23 inputs (bit 7 of their third byte has no
// input behind it), 12 outputs (the high nibble of their second byte none either), 16 V bits.
void UnpackBitImage(const std::vector<uint8_t>& d, std::array<int16_t, 23>& inputs,
                    std::array<int16_t, 12>& outputs, std::array<int16_t, 16>& vBits);

// How many 16-bit values a value reply carries: its byte count halved (an odd last
// byte is ignored), and never more than the module's 16.
int ValueCount(const std::vector<uint8_t>& d);
// The values 0 .. count - 1, high byte first; the reply holds 3 + 2 * count bytes.
void UnpackValues(const std::vector<uint8_t>& d, int count, std::array<int32_t, 16>& values);

// The run-state reply's debug bit: 1 debug, 0 run.
int16_t RunStateOf(const std::vector<uint8_t>& d);

// The identity reply's 14 characters, and its version as "major.minor".
std::string IdentityText(const std::vector<uint8_t>& d);
std::string VersionText(const std::vector<uint8_t>& d);
