#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The shapes a frame of this module's line can have, by its function code: how long
// a request and a reply are, and which of the two a whole PDU reads as. A listener
// has no request of its own to measure a reply against, so the lengths come from the
// frame's own bytes (a read's reply carries its byte count, a block write its data
// count) and from the module's table of requests.

// Which of the two a PDU (station first, no check) reads as by its shape alone.
enum class PduShape : uint8_t {
  None,      // no request or reply of this line has this function and length
  Request,
  Reply,
  Either,    // the same function and length both ways (a register write and its echo)
};

// The PDU lengths a frame starting with these bytes can have, shortest first; at most
// kMostShapes.
// `have` bytes of the frame are known. A length that depends on a byte not yet
// received (a read reply's count at index 2, a block write's at index 6) makes
// `waiting` true and is left out.
constexpr int kMostShapes = 4;
struct PduLengths {
  int Lengths[kMostShapes] = {};
  int Count = 0;
  bool Waiting = false;
};
PduLengths PduLengthsOf(const uint8_t* frame, std::size_t have);

PduShape ShapeOf(const std::vector<uint8_t>& pdu);

// The longest PDU a frame of this line can carry: a read reply of 255 data bytes or a
// block write of 255.
constexpr int kLongestPdu = 7 + 255;
