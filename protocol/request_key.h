#pragma once
#include <cstdint>

// What a reply is read against: the request out before it. A reply carries neither
// its start register nor its count, so what it says depends on them.
struct RequestKey {
  bool Known = false;    // a request had been sent, and its frame could be read
  uint8_t Address = 0;
  uint8_t Function = 0;
  uint16_t Start = 0;    // start register or bit (functions 1, 3, 5, 6, 16)
  uint16_t Count = 0;    // count (functions 1, 3, 16), value (5, 6)
  int16_t ReplyLength = 0;  // what the reply was waited for with: bytes, or characters in ASCII
};
