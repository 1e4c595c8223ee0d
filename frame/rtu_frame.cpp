#include "frame/rtu_frame.h"

#include "frame/crc16.h"

void FrameRtuRequest(FrameBufferRecord& fb, int16_t SendLen) {
  CalcCRC16(fb);
  // The builder sized Data to SendLen; a frame shorter than its CRC has nowhere to put it.
  if (SendLen >= 2 && static_cast<int>(fb.Data.size()) >= SendLen) {
    fb.Data[SendLen - 2] = static_cast<uint8_t>(fb.Check & 0xFF);
    fb.Data[SendLen - 1] = static_cast<uint8_t>((fb.Check / 256) & 0xFF);
  }
  fb.Length = static_cast<int16_t>(fb.Length + 2);
}

void CheckRtuReply(FrameBufferRecord& fb) { CalcCRC16(fb); }
