#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/param_block.h"

// The parameter block as written or read: the state bit and the fields of SysParam.
struct BlockFields {
  int16_t state = 0;  // 0 run, 1 debug
  SysParamRecord sp;  // sp.State: the state byte's other bits, as read
};

// The block's whole state byte: the debug bit and the module's other bits.
uint8_t StateByte(const BlockFields& block);

// The fields of a block read back that differ from the block written, by their
// --json names, in the block's order: "state", "address", "rate", "serial", "date",
// "time". Every field is compared, the state as its whole byte.
std::vector<std::string> DifferingFields(const BlockFields& written, const BlockFields& read);
