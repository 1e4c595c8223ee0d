/*
 * Compares a parameter block that was written with the block read back, field by field, and names
 * each differing field by its --json key.
 */
#include "protocol/block_fields.h"

// Bit 0 comes from state and bits 1..7 from sp.State: state 1 with sp.State 0x04 gives 0x05.
uint8_t StateByte(const BlockFields& b) { return static_cast<uint8_t>((b.sp.State & 0xFE) | (b.state & 1)); }

std::vector<std::string> DifferingFields(const BlockFields& w, const BlockFields& r) {
  std::vector<std::string> keys;
  if (StateByte(w) != StateByte(r)) keys.push_back("state");
  if (w.sp.Address != r.sp.Address) keys.push_back("address");
  if (w.sp.BaudIndex != r.sp.BaudIndex) keys.push_back("rate");
  if (w.sp.SerialNo != r.sp.SerialNo) keys.push_back("serial");
  if (w.sp.Year != r.sp.Year || w.sp.Month != r.sp.Month || w.sp.Day != r.sp.Day) keys.push_back("date");
  if (w.sp.Hour != r.sp.Hour || w.sp.Minute != r.sp.Minute || w.sp.Second != r.sp.Second) keys.push_back("time");
  return keys;
}
