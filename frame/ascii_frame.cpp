#include "frame/ascii_frame.h"

#include "frame/hex_text.h"

int16_t AsciiReplyLength(int16_t rtu) { return static_cast<int16_t>(2 * (rtu - 2) + 5); }

void BytesToAsciiFrame(FrameBufferRecord& fb, int16_t& ReplyLen) {
  const int n = UsableLength(fb);
  std::vector<uint8_t> t(static_cast<std::size_t>(2 * n + 5));
  fb.Check = 0;
  t[0] = 58;
  for (int i = 0; i < n; ++i) {
    const uint8_t b = fb.Data[i];
    fb.Check -= b;
    t[2 * i + 1] = static_cast<uint8_t>(HexDigit(b / 16));
    t[2 * i + 2] = static_cast<uint8_t>(HexDigit(b & 15));
  }
  const int r = fb.Check & 0xFF;
  t[2 * n + 1] = static_cast<uint8_t>(HexDigit(r / 16));
  t[2 * n + 2] = static_cast<uint8_t>(HexDigit(r & 15));
  t[2 * n + 3] = 13;
  t[2 * n + 4] = 10;
  fb.Length = static_cast<int16_t>(2 * n + 4);
  fb.Data = std::move(t);
  ReplyLen = AsciiReplyLength(ReplyLen);
}

namespace {
// Any character decodes: '0'..'9' and 'A'..'F' give 0..15, everything else another number.
int DigitValue(uint8_t x) { return x < 65 ? x - 48 : x - 55; }
}  // namespace

void AsciiFrameToBytes(FrameBufferRecord& fb) {
  const int L = UsableLength(fb);
  if (L < 2) {
    // Nothing that could hold a colon and a byte: a failed check, and no read of
    // characters that were never received.
    fb.Length = 0;
    fb.Check = 0xFF;
    return;
  }
  const int m = (L - 3) / 2;
  if (fb.Data[0] != 58) {
    fb.Length = static_cast<int16_t>(m);
    fb.Check = 0xFF;
    return;
  }
  std::vector<uint8_t> t(static_cast<std::size_t>(m + 1));
  for (int i = 0; i <= L - 3; i += 2)
    t[i / 2] = static_cast<uint8_t>((16 * DigitValue(fb.Data[i + 1]) + DigitValue(fb.Data[i + 2])) & 0xFF);
  fb.Check = 0;
  for (int j = 0; j < m; ++j) {
    fb.Data[j] = t[j];
    fb.Check += t[j];
  }
  fb.Length = static_cast<int16_t>(m);
  fb.Check &= 0xFF;
}
