#pragma once
#include <cstdint>
#include <string>
#include "frame/frame_buffer.h"

// The hexadecimal digit of a nibble 0..15: '0'..'9', 'A'..'F'.
char HexDigit(int nibble);

// Two uppercase hexadecimal digits, high nibble first.
std::string ByteToASC(uint8_t b);

// Data(0 .. Length - 1) as hexadecimal digit pairs without separators.
std::string TurnByteToString(const FrameBufferRecord& fb);

// The characters of bytes[first .. last] as text. Bytes of 128 and above are no
// character of the module's alphabet and show as U+FFFD, never as raw bytes.
std::string BytesAsCharacters(const std::vector<uint8_t>& bytes, int first, int last);
