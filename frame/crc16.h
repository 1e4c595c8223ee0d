#pragma once
#include <cstddef>
#include <cstdint>
#include "frame/frame_buffer.h"

// CRC-16/MODBUS: reflected polynomial 0xA001, start 0xFFFF, no final XOR.
uint16_t Crc16(const uint8_t* bytes, std::size_t count);

// CRC-16 of Data(0 .. Length - 1) into Check.
void CalcCRC16(FrameBufferRecord& fb);
