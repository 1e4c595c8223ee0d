#include "sim/module_answers.h"

#include "frame/crc16.h"

namespace sim {

namespace {

// Holding registers: 0-15 timer values, 16-31 counter values; 32 the run state
// (count 1, one data byte) or the parameter block (count 7, 14 bytes); 48 the bit
// image (count 7, seven data bytes). Bits: 24-35 DO, 36-51 timer flags, 52-67
// counter flags, 68-83 V. Register 496 takes the parameter block with its CRC.
constexpr int kTimerValues = 0;
constexpr int kCounterValues = 16;
constexpr int kStateRegister = 32;
constexpr int kAddressRegister = 33;
constexpr int kBaudRegister = 34;
constexpr int kImageRegister = 48;
constexpr int kBlockWriteRegister = 496;
constexpr int kFirstDoBit = 24;
constexpr int kFirstTimerFlag = 36;
constexpr int kFirstCounterFlag = 52;
constexpr int kFirstVBit = 68;
constexpr int kLastBit = 83;

Bytes Exception(const Module& m, uint8_t function, uint8_t code) {
  return {m.address, static_cast<uint8_t>(function | 0x80), code};
}

int Word(const Bytes& pdu, std::size_t at) { return (pdu[at] << 8) | pdu[at + 1]; }

bool BitAt(const Module& m, int bit) {
  if (bit >= kFirstVBit) return m.v[bit - kFirstVBit];
  if (bit >= kFirstCounterFlag) return m.counterFlag[bit - kFirstCounterFlag];
  if (bit >= kFirstTimerFlag) return m.timerFlag[bit - kFirstTimerFlag];
  return m.dout[bit - kFirstDoBit];
}

std::optional<Bytes> ReadBits(const Module& m, const Bytes& pdu) {
  const int start = Word(pdu, 2);
  const int count = Word(pdu, 4);
  if (count < 1 || count > kLastBit - kFirstDoBit + 1) return Exception(m, kReadBits, kIllegalValue);
  if (start < kFirstDoBit || start + count - 1 > kLastBit)
    return Exception(m, kReadBits, kIllegalAddress);
  const int bytes = (count + 7) / 8;
  Bytes reply{m.address, kReadBits, static_cast<uint8_t>(bytes)};
  reply.resize(3 + bytes, 0);
  for (int i = 0; i < count; ++i)
    if (BitAt(m, start + i)) reply[3 + i / 8] |= static_cast<uint8_t>(1u << (i % 8));
  return reply;
}

std::optional<Bytes> ReadRegisters(const Module& m, const Bytes& pdu) {
  const int start = Word(pdu, 2);
  const int count = Word(pdu, 4);
  Bytes reply{m.address, kReadRegisters};
  auto append = [&reply](const uint8_t* data, std::size_t n) {
    reply.push_back(static_cast<uint8_t>(n));
    reply.insert(reply.end(), data, data + n);
    return reply;
  };
  if (start == kStateRegister && count == 1) {
    // The run state comes back as one data byte, not as a 2-byte register.
    const uint8_t state = m.debug ? 1 : 0;
    return append(&state, 1);
  }
  if (start == kStateRegister && count == 7) {
    const auto block = m.block();
    return append(block.data(), block.size());
  }
  if (start == kImageRegister && count == 7) {
    // The image read counts bytes: 7 "registers" are 7 data bytes.
    const auto image = m.image();
    return append(image.data(), image.size());
  }
  if (start >= kTimerValues && start < kStateRegister) {
    if (count < 1 || start + count > kStateRegister)
      return Exception(m, kReadRegisters, count < 1 ? kIllegalValue : kIllegalAddress);
    Bytes values;
    for (int r = start; r < start + count; ++r) {
      const uint16_t value = r < kCounterValues ? m.timerValue[r] : m.counterValue[r - kCounterValues];
      values.push_back(static_cast<uint8_t>(value >> 8));
      values.push_back(static_cast<uint8_t>(value));
    }
    return append(values.data(), values.size());
  }
  return Exception(m, kReadRegisters, kIllegalAddress);
}

// The one-bit write carries a single value byte (255 on, 0 off) and is answered
// by an 8-byte echo: the request with a 0 byte after the value.
std::optional<Bytes> WriteBit(Module& m, const Bytes& pdu) {
  const int bit = Word(pdu, 2);
  const uint8_t value = pdu[4];
  const bool isDo = bit >= kFirstDoBit && bit < kFirstDoBit + 12;
  const bool isV = bit >= kFirstVBit && bit < kFirstVBit + 16;
  if (!isDo && !isV) return Exception(m, kWriteBit, kIllegalAddress);
  if (value != 0xFF && value != 0x00) return Exception(m, kWriteBit, kIllegalValue);
  (isDo ? m.dout[bit - kFirstDoBit] : m.v[bit - kFirstVBit]) = value == 0xFF;
  return Bytes{m.address, kWriteBit, pdu[2], pdu[3], value, 0x00};
}

std::optional<Bytes> WriteRegister(Module& m, const Bytes& pdu) {
  const int reg = Word(pdu, 2);
  const int value = Word(pdu, 4);
  const Bytes echo(pdu.begin(), pdu.end());
  if (reg == kStateRegister) {
    if (value > 1) return Exception(m, kWriteRegister, kIllegalValue);
    m.debug = value == 1;
    return echo;
  }
  if (reg == kAddressRegister) {
    if (value < 1 || value > 255) return Exception(m, kWriteRegister, kIllegalValue);
    m.address = static_cast<uint8_t>(value);
    return echo;
  }
  if (reg == kBaudRegister) {
    if (value > 5) return Exception(m, kWriteRegister, kIllegalValue);
    m.baudIndex = static_cast<uint8_t>(value);
    return echo;
  }
  return Exception(m, kWriteRegister, kIllegalAddress);
}

// The parameter write goes to register 496 with 7 registers but 16 data bytes:
// the 14-byte block and its own CRC-16, low byte first. A block whose CRC does
// not match is refused and changes nothing.
std::optional<Bytes> WriteBlock(Module& m, const Bytes& pdu) {
  const int start = Word(pdu, 2);
  const int count = Word(pdu, 4);
  if (start != kBlockWriteRegister) return Exception(m, kWriteRegisters, kIllegalAddress);
  if (count != 7 || pdu[6] != 16) return Exception(m, kWriteRegisters, kIllegalValue);
  const uint8_t* block = pdu.data() + 7;
  const uint16_t crc = Crc16(block, 14);
  if (pdu[21] != (crc & 0xFF) || pdu[22] != (crc >> 8))
    return Exception(m, kWriteRegisters, kIllegalValue);
  if (block[1] == 0) return Exception(m, kWriteRegisters, kIllegalValue);  // no station 0
  Bytes reply{m.address, kWriteRegisters, pdu[2], pdu[3], pdu[4], pdu[5]};
  m.setBlock(block);
  return reply;
}

std::optional<Bytes> Identity(const Module& m) {
  Bytes reply{m.address, kDeviceIdentity, 16};
  for (std::size_t i = 0; i < 14; ++i)
    reply.push_back(i < m.identity.size() ? static_cast<uint8_t>(m.identity[i]) : uint8_t{' '});
  reply.push_back(m.versionMajor);
  reply.push_back(m.versionMinor);
  return reply;
}

}  // namespace

int RequestPduLength(uint8_t function) {
  switch (function) {
    case kReadBits:
    case kReadRegisters:
    case kWriteRegister: return 6;
    case kWriteBit: return 5;
    case kDeviceIdentity: return 2;
    default: return 0;
  }
}

std::optional<Bytes> AnswerRequest(Module& m, const Bytes& pdu) {
  if (pdu.size() < 2 || pdu[0] != m.address) return std::nullopt;
  const uint8_t function = pdu[1];
  if (function == kWriteRegisters) {
    if (pdu.size() < 7 || pdu.size() != 7u + pdu[6]) return std::nullopt;
    if (pdu[6] != 16) return Exception(m, function, kIllegalValue);
    return WriteBlock(m, pdu);
  }
  const int length = RequestPduLength(function);
  if (length == 0) return Exception(m, function, kIllegalFunction);
  if (static_cast<int>(pdu.size()) != length) return std::nullopt;
  switch (function) {
    case kReadBits: return ReadBits(m, pdu);
    case kReadRegisters: return ReadRegisters(m, pdu);
    case kWriteBit: return WriteBit(m, pdu);
    case kWriteRegister: return WriteRegister(m, pdu);
    default: return Identity(m);
  }
}

}  // namespace sim
