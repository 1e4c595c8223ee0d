#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "frame/unframe.h"
#include "protocol/reply.h"
#include "protocol/requests.h"
#include "traffic/traffic_entry.h"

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
