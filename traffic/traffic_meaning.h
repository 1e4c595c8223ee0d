#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "traffic/traffic_entry.h"

// A frame as it came off the line, un-framed and checked by the frame layer: the PDU
// (station address first, the CRC or LRC taken off) and whether the check passed.
// Only the first `counted` bytes are the frame.
struct UnframedBytes {
  std::vector<uint8_t> Pdu;
  bool CheckPassed = false;
};
UnframedBytes Unframe(const std::vector<uint8_t>& bytes, int counted, bool ascii);

// The request a written frame carries, for reading the replies that follow it.
RequestKey RequestKeyOf(const std::vector<uint8_t>& wire, bool ascii, int replyLength);

// How many PDU bytes the reply's layout reads, as the reply decoder reads it: the
// function picks the layout, and for functions 1 and 3 the request's start register.
int ReplyBytesNeeded(const std::vector<uint8_t>& pdu, const RequestKey& request);

// The verdict on the first `counted` bytes of a reply to `request`, given whether
// the link's check passed over them.
TrafficCheck ReplyVerdict(const std::vector<uint8_t>& bytes, int counted, bool ascii, bool checkPassed,
                          const RequestKey& request);

// What the entry means in the module's protocol, in words: the request and what it
// asks, or what the reply carries, read against the request before it. Made from the
// entry's fields each time it is asked for, in the language in force then (Tr), so a
// view that asks again after a switch of language shows it in the new one.
std::string MeaningOf(const TrafficEntry& entry);

// The name of an exception code of a refused request.
std::string ExceptionName(uint8_t code);
