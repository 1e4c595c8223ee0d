#pragma once
#include <optional>

#include "sim/module.h"

namespace sim {

// Function codes the module knows.
enum Function : uint8_t {
  kReadBits = 1,
  kReadRegisters = 3,
  kWriteBit = 5,
  kWriteRegister = 6,
  kWriteRegisters = 16,
  kDeviceIdentity = 17,
};

// Exception codes of a refused request (the reply carries the function | 0x80).
enum ExceptionCode : uint8_t {
  kIllegalFunction = 1,
  kIllegalAddress = 2,
  kIllegalValue = 3,
};

// The PDU length (address and function included, check excluded) the module
// expects for a function, or 0 when it depends on the request (function 16:
// 7 + byte count) or the function is unknown.
int RequestPduLength(uint8_t function);

// The module's answer to one request PDU (station address, function, data; no
// check bytes): the reply PDU, or nothing when the module stays silent (another
// station, a malformed request). Writes take effect in the module; a new station
// address from a parameter or address write holds from the next request on,
// while this reply still carries the old one.
std::optional<Bytes> AnswerRequest(Module& module, const Bytes& pdu);

}  // namespace sim
