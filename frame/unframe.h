#pragma once
#include <cstdint>
#include <vector>

// A frame as it came off the line, un-framed and checked by the frame layer: the PDU
// (station address first, the CRC or LRC taken off) and whether the check passed.
// Only the first `counted` bytes are the frame.
struct UnframedBytes {
  std::vector<uint8_t> Pdu;
  bool CheckPassed = false;
};
UnframedBytes Unframe(const std::vector<uint8_t>& bytes, int counted, bool ascii);
