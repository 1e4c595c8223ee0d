#pragma once
#include "frame/frame_buffer.h"

// Appends the CRC into the two bytes the builder left free at the end of Data:
// on entry Length is the PDU size n; afterwards it is n + 2 = SendLen.
void FrameRtuRequest(FrameBufferRecord& fb, int16_t SendLen);

// CRC over the whole received frame, CRC bytes included: Check 0 means good.
void CheckRtuReply(FrameBufferRecord& fb);
