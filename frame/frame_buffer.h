#pragma once
#include <cstdint>
#include <vector>

// The one request/reply frame of the run. Every request build, every receive and
// every ASCII framing replaces Data as a whole; nothing copies the record.
struct FrameBufferRecord {
  int16_t Length = 0;          // meaningful bytes; after ASCII framing the last index
  std::vector<uint8_t> Data;   // a new array starts zero-filled
  int32_t Check = 0;           // CRC-16 or LRC working value; 0 after a receive = good
};

// Length as a count that is safe to index Data with: never negative, never past the array.
inline int UsableLength(const FrameBufferRecord& fb) {
  int n = fb.Length < 0 ? 0 : fb.Length;
  int size = static_cast<int>(fb.Data.size());
  return n < size ? n : size;
}
