/*
 * Converts between the 14 block bytes and SysParamRecord. Both functions use the same big-endian
 * order, so a parsed block rebuilt with its own address and state bit gives back the same bytes.
 */
#include "protocol/param_block.h"

int16_t ParseSysBlock(const std::vector<uint8_t>& d, int at, SysParamRecord& sp) {
  const uint8_t* b = &d[at];
  sp.State = b[0];
  sp.Address = b[1];
  sp.BaudIndex = b[2];
  // Held wide: a serial or a year with its top bit set stays the unsigned number it is.
  sp.SerialNo = int64_t{b[3]} * 16777216 + int64_t{b[4]} * 65536 + int64_t{b[5]} * 256 + b[6];
  // The year is big-endian too: bytes 1 and 2 give 258.
  sp.Year = int32_t{b[7]} * 256 + b[8];
  sp.Month = b[9];
  sp.Day = b[10];
  sp.Hour = b[11];
  sp.Minute = b[12];
  sp.Second = b[13];
  return static_cast<int16_t>(b[0] & 1);
}

ParamBlock MakeParamBlock(const SysParamRecord& sp, uint8_t address, int16_t runState) {
  // Only bit 0 of the state byte is replaced: State 0x05 with runState 0 gives 0x04.
  return {static_cast<uint8_t>((sp.State & 0xFE) | (runState & 1)),
          address,
          sp.BaudIndex,
          static_cast<uint8_t>((sp.SerialNo / 16777216) & 255),
          static_cast<uint8_t>((sp.SerialNo / 65536) & 255),
          static_cast<uint8_t>((sp.SerialNo / 256) & 255),
          static_cast<uint8_t>(sp.SerialNo & 255),
          static_cast<uint8_t>((sp.Year / 256) & 255),
          static_cast<uint8_t>(sp.Year & 255),
          sp.Month,
          sp.Day,
          sp.Hour,
          sp.Minute,
          sp.Second};
}
