/*
 * Computes CRC-16 one bit per step, and CalcCRC16 runs it over the frame's clamped usable length.
 */
#include "frame/crc16.h"

uint16_t Crc16(const uint8_t* bytes, std::size_t count) {
  uint32_t crc = 0xFFFF;
  for (std::size_t c = 0; c < count; ++c) {
    crc ^= bytes[c];
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
  }
  return static_cast<uint16_t>(crc);
}

void CalcCRC16(FrameBufferRecord& fb) {
  fb.Check = Crc16(fb.Data.data(), static_cast<std::size_t>(UsableLength(fb)));
}
