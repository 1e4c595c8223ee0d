/*
 * Frames and unframes PDUs for the two serial encodings, RTU with a CRC-16 and ASCII with hex
 * digit pairs and an LRC, and gives the time bytes take on the line. The unframing functions
 * return nothing for a frame too short, malformed or failing its check.
 */
#include "sim/wire.h"

#include "frame/crc16.h"

namespace sim {

namespace {

// Maps 0-15 to uppercase hex, e.g. 11 gives 'B'.
char Digit(int nibble) { return static_cast<char>(nibble < 10 ? '0' + nibble : 'A' + nibble - 10); }

int HexValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

uint8_t Lrc(const uint8_t* bytes, std::size_t count) {
  unsigned sum = 0;
  for (std::size_t i = 0; i < count; ++i) sum += bytes[i];
  // Bytes 0x01 and 0x03 sum to 4, giving 0xFC; 4 + 0xFC wraps to 0, which UnframeAscii checks.
  return static_cast<uint8_t>(0u - sum);
}

Bytes FrameRtu(const Bytes& pdu) {
  Bytes frame = pdu;
  const uint16_t crc = Crc16(pdu.data(), pdu.size());
  frame.push_back(static_cast<uint8_t>(crc & 0xFF));
  frame.push_back(static_cast<uint8_t>(crc >> 8));
  return frame;
}

Bytes FrameAscii(const Bytes& pdu) {
  Bytes frame{':'};
  auto put = [&frame](uint8_t b) {
    frame.push_back(static_cast<uint8_t>(Digit(b >> 4)));
    frame.push_back(static_cast<uint8_t>(Digit(b & 15)));
  };
  for (uint8_t b : pdu) put(b);
  put(Lrc(pdu.data(), pdu.size()));
  frame.push_back('\r');
  frame.push_back('\n');
  return frame;
}

Bytes FrameIn(Wire wire, const Bytes& pdu) {
  return wire == Wire::Rtu ? FrameRtu(pdu) : FrameAscii(pdu);
}

std::optional<Bytes> UnframeRtu(const Bytes& frame) {
  // An intact frame, PDU plus its CRC low byte first, runs to a CRC of 0, so one pass checks it.
  if (frame.size() < 4 || Crc16(frame.data(), frame.size()) != 0) return std::nullopt;
  return Bytes(frame.begin(), frame.end() - 2);
}

std::optional<Bytes> UnframeAscii(const Bytes& frame) {
  const std::size_t n = frame.size();
  // ':' + at least address, function and LRC as digit pairs + CR LF.
  if (n < 9 || frame[0] != ':' || frame[n - 2] != '\r' || frame[n - 1] != '\n' || (n - 3) % 2 != 0)
    return std::nullopt;
  Bytes bytes;
  // Decodes positions 1, 3, ... up to before CR; the LRC decodes as the last byte, so all bytes
  // must sum to 0 before it is popped.
  for (std::size_t i = 1; i + 1 < n - 2; i += 2) {
    const int hi = HexValue(frame[i]);
    const int lo = HexValue(frame[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  if (Lrc(bytes.data(), bytes.size()) != 0) return std::nullopt;
  bytes.pop_back();
  return bytes;
}

int64_t WireTimeMicros(std::size_t bytes, int baud) {
  if (baud <= 0) return 0;
  // 10 bits per character; 8 bytes at 9600 give 8333 µs, truncated.
  return static_cast<int64_t>(bytes) * 10 * 1000000 / baud;
}

}  // namespace sim
