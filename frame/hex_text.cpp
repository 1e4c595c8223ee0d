#include "frame/hex_text.h"

// Digits are ASCII offsets: 11 + 55 gives 66, 'B'. Values above 15 give characters that are not
// hex digits.
char HexDigit(int nibble) {
  return static_cast<char>(nibble <= 9 ? nibble + 48 : nibble + 55);
}

std::string ByteToASC(uint8_t b) {
  return {HexDigit(b >> 4), HexDigit(b & 15)};
}

std::string TurnByteToString(const FrameBufferRecord& fb) {
  std::string text;
  const int n = UsableLength(fb);
  text.reserve(static_cast<std::size_t>(n) * 2);
  for (int i = 0; i < n; ++i) text += ByteToASC(fb.Data[i]);
  return text;
}

std::string BytesAsCharacters(const std::vector<uint8_t>& bytes, int first, int last) {
  std::string text;
  if (first < 0) first = 0;
  // For an empty vector, end is -1, so nothing is appended; first and last are clamped to the
  // array.
  const int end = static_cast<int>(bytes.size()) - 1;
  if (last > end) last = end;
  for (int i = first; i <= last; ++i) {
    if (bytes[i] < 128) text += static_cast<char>(bytes[i]);
    else text += "\xEF\xBF\xBD";
  }
  return text;
}
