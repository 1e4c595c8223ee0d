#pragma once
#include <cstdint>
#include "frame/frame_buffer.h"

// Replaces Data(0 .. Length - 1) by ':' hex digits, LRC, CR LF. Afterwards Length is
// the index of the last character and ReplyLen counts the reply in characters.
void BytesToAsciiFrame(FrameBufferRecord& fb, int16_t& ReplyLen);

// Decodes the Length received characters in place: Data(0 .. m - 1) get the bytes
// (the LRC byte last), Length becomes m and Check the 8-bit sum (0 = good, 0xFF
// when the colon is missing). Characters from index m on are left as received.
void AsciiFrameToBytes(FrameBufferRecord& fb);

// Reply length in characters for an RTU reply of rtu bytes.
int16_t AsciiReplyLength(int16_t rtu);
