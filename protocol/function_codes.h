#pragma once
#include <cstdint>

// The function codes of the module's requests; a refusal answers with the code's
// top bit set and one exception code.
enum FunctionCode : uint8_t {
  kReadBits = 1,         // timer and counter flags
  kReadRegisters = 3,    // values, run state, parameter block, the bit image
  kWriteBit = 5,         // one output or V bit, a single value byte
  kWriteRegister = 6,    // the run/debug state
  kWriteRegisters = 16,  // the parameter block
  kReadIdentity = 17,    // the identity a scan asks for
};

constexpr uint8_t kExceptionFlag = 0x80;

// The exception codes a module (or a gateway in front of it) answers with.
enum ExceptionCode : uint8_t {
  kIllegalFunction = 1,
  kIllegalDataAddress = 2,
  kIllegalDataValue = 3,
  kGatewayPathUnavailable = 10,
  kGatewayTargetFailed = 11,
};
