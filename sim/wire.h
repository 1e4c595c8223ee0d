#pragma once
#include <optional>

#include "sim/module.h"

namespace sim {

// RTU: the PDU, then its CRC-16 low byte first.
Bytes FrameRtu(const Bytes& pdu);
// ASCII: ':', the PDU and its LRC as uppercase hex digit pairs, CR LF.
Bytes FrameAscii(const Bytes& pdu);
Bytes FrameIn(Wire wire, const Bytes& pdu);

// The PDU of a whole RTU frame whose CRC checks out (at least address and function).
std::optional<Bytes> UnframeRtu(const Bytes& frame);
// The PDU of a whole ASCII frame: ':', hex digit pairs (either case), an LRC that
// makes the bytes sum to 0, CR LF.
std::optional<Bytes> UnframeAscii(const Bytes& frame);

// Two's complement of the 8-bit sum of the bytes.
uint8_t Lrc(const uint8_t* bytes, std::size_t count);

// Time the bytes take on a line at this rate, 10 bits a character; 0 when baud is 0.
int64_t WireTimeMicros(std::size_t bytes, int baud);

}  // namespace sim
