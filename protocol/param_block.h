#pragma once
#include <array>
#include <cstdint>
#include <vector>

// The module's system parameters as last read or edited. SerialNo and Year are
// wider than the block's signed fields so that any 4-byte serial and 2-byte year
// read from a module shows as the unsigned number it is.
struct SysParamRecord {
  int64_t SerialNo = 0;
  uint8_t BaudIndex = 0;
  uint8_t Address = 0;
  int32_t Year = 0;
  uint8_t Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
  uint8_t State = 0;  // the block's state byte as read: bit 0 the debug bit, the rest the module's own

  bool operator==(const SysParamRecord&) const = default;
};

// The block is 14 bytes, the same layout in the read reply (from byte 3) and in the
// write request (from byte 7).
constexpr int kParamBlockSize = 14;
using ParamBlock = std::array<uint8_t, kParamBlockSize>;

// The 14-byte parameter block that starts at d[at] (the caller has made sure the
// bytes reach its end): fills `sp` and returns the run/debug bit (1 debug, 0 run).
int16_t ParseSysBlock(const std::vector<uint8_t>& d, int at, SysParamRecord& sp);

// The block that carries `sp` with `address` as its station address. Bit 0 of the
// state byte is the debug bit (`runState` 1 debug); the module's other bits go back
// as it reported them.
ParamBlock MakeParamBlock(const SysParamRecord& sp, uint8_t address, int16_t runState);
