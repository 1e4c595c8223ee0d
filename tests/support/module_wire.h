#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Frames as a module puts them on the line, built here with a plain bitwise
// CRC-16/MODBUS and LRC so that tests do not take the tool's own frame layer on trust.

inline uint16_t WireCrc16(const std::vector<uint8_t>& bytes) {
  uint16_t crc = 0xFFFF;
  for (uint8_t b : bytes) {
    crc ^= b;
    for (int i = 0; i < 8; ++i) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
  }
  return crc;
}

// The PDU followed by its CRC, low byte first.
inline std::vector<uint8_t> WireRtu(std::vector<uint8_t> pdu) {
  const uint16_t crc = WireCrc16(pdu);
  pdu.push_back(static_cast<uint8_t>(crc & 0xFF));
  pdu.push_back(static_cast<uint8_t>(crc >> 8));
  return pdu;
}

// ':' then two uppercase hexadecimal digits per byte and for the LRC, then CR LF.
inline std::vector<uint8_t> WireAscii(const std::vector<uint8_t>& pdu) {
  static const char* const digits = "0123456789ABCDEF";
  std::string text = ":";
  uint8_t sum = 0;
  for (uint8_t b : pdu) {
    sum = static_cast<uint8_t>(sum + b);
    text += digits[b >> 4];
    text += digits[b & 15];
  }
  const uint8_t lrc = static_cast<uint8_t>(-sum);
  text += digits[lrc >> 4];
  text += digits[lrc & 15];
  text += "\r\n";
  return {text.begin(), text.end()};
}

// The characters of a text as the bytes on the wire.
inline std::vector<uint8_t> Chars(const std::string& text) { return {text.begin(), text.end()}; }

// The station a scan's identity probe went to, and whether in ASCII framing. The RTU
// probe of 58 begins with 0x3A, a colon too: the lengths tell them apart.
struct ProbeTarget {
  int address;
  bool ascii;
};
inline ProbeTarget ProbeTargetOf(const std::vector<uint8_t>& probe) {
  auto hex = [](uint8_t c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
  const bool ascii = probe.size() == 9;
  return {ascii ? hex(probe[1]) * 16 + hex(probe[2]) : probe[0], ascii};
}

// A module's answer to the identity request: address, 17, a count byte, the 14
// identity characters, then the major and minor version numbers.
inline std::vector<uint8_t> IdentityPdu(int address, const std::string& identity = "VANTROKORVEX88",
                                        int major = 1, int minor = 0) {
  std::vector<uint8_t> pdu{static_cast<uint8_t>(address), 17, 16};
  for (char c : identity) pdu.push_back(static_cast<uint8_t>(c));
  pdu.push_back(static_cast<uint8_t>(major));
  pdu.push_back(static_cast<uint8_t>(minor));
  return pdu;
}
