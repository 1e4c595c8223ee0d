/*
 * Holds one table of the module's requests, indexed by RequestKind, that builders and reply
 * readers both consult. Begin sizes a PDU from a table row. The read and write builders fill that
 * PDU and record the start a reply is routed by, returning a Request without touching the tool's
 * state. In the other direction, KeyOfWire and KeyOfPdu turn a sent frame back into a RequestKey.
 * KindOf then maps that key onto a row by function, start and, for the shared state register,
 * count.
 */
#include "protocol/requests.h"

#include <algorithm>
#include <array>

#include "frame/crc16.h"
#include "frame/unframe.h"
#include "protocol/address_map.h"
#include "protocol/function_codes.h"

namespace {

// The module answers a one-bit write, a state write and the block's write with an
// 8-byte echo; its reads with the byte counts below, which depart from Modbus: the
// image read names 7 registers and gets 7 bytes, the state read one register and
// gets one byte.
constexpr std::array<RequestEntry, 12> kRequests{{
    {RequestKind::Identity, kReadIdentity, 0, 0, -1, 21},
    {RequestKind::TimerValues, kReadRegisters, kTimerValues, 16, 32, 5 + 32},
    {RequestKind::CounterValues, kReadRegisters, kCounterValues, 16, 32, 5 + 32},
    {RequestKind::TimerFlags, kReadBits, kTimerFlags, 16, 2, 7},
    {RequestKind::CounterFlags, kReadBits, kCounterFlags, 16, 2, 7},
    {RequestKind::Image, kReadRegisters, kImageRegister, 7, 7, 12},
    {RequestKind::RunState, kReadRegisters, kStateRegister, 1, 1, 6},
    {RequestKind::ParamBlock, kReadRegisters, kStateRegister, 7, 14, 19},
    {RequestKind::WriteDo, kWriteBit, kFirstDoBit, 0, -1, 8},
    {RequestKind::WriteV, kWriteBit, kFirstVBit, 0, -1, 8},
    {RequestKind::WriteState, kWriteRegister, kStateRegister, 0, -1, 8},
    {RequestKind::WriteParams, kWriteRegisters, kSysRegister, 0, -1, 8},
}};

// pduBytes excludes the check: a 6-byte read becomes a SendLen of 8, and ReplyLen comes from the
// table.
Request Begin(RequestKind kind, uint8_t station, int pduBytes) {
  const RequestEntry& entry = EntryOf(kind);
  Request r;
  r.Kind = kind;
  r.Pdu.assign(static_cast<std::size_t>(pduBytes), 0);
  r.Pdu[0] = station;
  r.Pdu[1] = entry.Function;
  r.SendLen = static_cast<int16_t>(pduBytes + 2);
  r.ReplyLen = entry.ReplyLen;
  return r;
}

// High byte first: 300 gives 1 and 44.
void PutWord(std::vector<uint8_t>& d, int at, int value) {
  d[at] = static_cast<uint8_t>((value / 256) & 255);
  d[at + 1] = static_cast<uint8_t>(value % 256);
}

}  // namespace

// Indexes by the enum's value, so the table's rows must stay in the enum's order.
const RequestEntry& EntryOf(RequestKind kind) { return kRequests[static_cast<std::size_t>(kind)]; }

// An unknown key, or a start no row has, gives nullopt.
std::optional<RequestKind> KindOf(const RequestKey& request) {
  if (!request.Known) return std::nullopt;
  switch (request.Function) {
    case kReadIdentity: return RequestKind::Identity;
    case kReadBits:
      if (request.Start == kTimerFlags) return RequestKind::TimerFlags;
      if (request.Start == kCounterFlags) return RequestKind::CounterFlags;
      return std::nullopt;
    case kReadRegisters:
      switch (request.Start) {
        case kTimerValues: return RequestKind::TimerValues;
        case kCounterValues: return RequestKind::CounterValues;
        case kImageRegister: return RequestKind::Image;
        // The run state and the parameter block share a start; a count of 1 picks RunState, any
        // other count ParamBlock.
        case kStateRegister: return request.Count == 1 ? RequestKind::RunState : RequestKind::ParamBlock;
        default: return std::nullopt;
      }
    case kWriteBit:
      // Outputs span 12 bits from their first and V bits span 16; a bit outside both ranges names
      // no request.
      if (request.Start >= kFirstDoBit && request.Start < kFirstDoBit + 12) return RequestKind::WriteDo;
      if (request.Start >= kFirstVBit && request.Start < kFirstVBit + 16) return RequestKind::WriteV;
      return std::nullopt;
    case kWriteRegister: return request.Start == kStateRegister ? std::optional(RequestKind::WriteState) : std::nullopt;
    case kWriteRegisters: return request.Start == kSysRegister ? std::optional(RequestKind::WriteParams) : std::nullopt;
    default: return std::nullopt;
  }
}

Request ReadRequest(RequestKind kind, uint8_t station) {
  // The identity PDU is only the address and function, so SendLen is 4 and Start stays empty.
  if (kind == RequestKind::Identity) return Begin(kind, station, 2);
  const RequestEntry& entry = EntryOf(kind);
  // Address, function, start high, start low, 0, count.
  Request r = Begin(kind, station, 6);
  PutWord(r.Pdu, 2, entry.Start);
  r.Pdu[4] = 0;
  r.Pdu[5] = static_cast<uint8_t>(entry.Count);
  r.Start = static_cast<int16_t>(entry.Start);
  return r;
}

Request WriteBitRequest(RequestKind kind, uint8_t station, int index, bool on) {
  Request r = Begin(kind, station, 5);
  // The index is not range-checked here; the bit is simply the row's start plus the index.
  const int bit = EntryOf(kind).Start + index;
  PutWord(r.Pdu, 2, bit);
  r.Pdu[4] = on ? 255 : 0;
  r.Start = static_cast<int16_t>(bit);
  return r;
}

Request WriteStateRequest(uint8_t station, bool debug) {
  Request r = Begin(RequestKind::WriteState, station, 6);
  PutWord(r.Pdu, 2, kStateRegister);
  r.Pdu[4] = 0;
  r.Pdu[5] = debug ? 1 : 0;
  r.Start = kStateRegister;
  return r;
}

Request WriteParamsRequest(uint8_t station, const ParamBlock& block) {
  // Header of 7 bytes (start 496, 7 registers, 16 bytes follow), the block, its CRC.
  Request r = Begin(RequestKind::WriteParams, station, 7 + kParamBlockSize + 2);
  PutWord(r.Pdu, 2, kSysRegister);
  r.Pdu[4] = 0;
  r.Pdu[5] = 7;
  // The byte count covers the block plus its own two CRC bytes: 16.
  r.Pdu[6] = kParamBlockSize + 2;
  std::copy(block.begin(), block.end(), r.Pdu.begin() + 7);
  const uint16_t crc = Crc16(&r.Pdu[7], kParamBlockSize);
  // The block CRC goes low byte first; the frame check is appended later by the send step.
  r.Pdu[7 + kParamBlockSize] = static_cast<uint8_t>(crc & 255);
  r.Pdu[8 + kParamBlockSize] = static_cast<uint8_t>(crc >> 8);
  r.Start = kSysRegister;
  return r;
}

RequestKey KeyOfPdu(const std::vector<uint8_t>& d, int replyLength) {
  RequestKey key;
  // Kept within int16: a negative length becomes 0 and a huge one becomes 32767.
  key.ReplyLength = static_cast<int16_t>(std::clamp(replyLength, 0, 32767));
  // With fewer than 2 bytes, Known stays false and only ReplyLength is set.
  if (d.size() < 2) return key;
  key.Known = true;
  key.Address = d[0];
  key.Function = d[1];
  // A frame shorter than 4 bytes leaves Start at 0.
  if (d.size() >= 4) key.Start = static_cast<uint16_t>(d[2] * 256 + d[3]);
  // Function 5 carries a single value byte at position 4 (255 or 0), so Count takes that byte;
  // other functions carry a 16-bit word at 4..5.
  if (key.Function == kWriteBit && d.size() >= 5)
    key.Count = d[4];
  else if (d.size() >= 6)
    key.Count = static_cast<uint16_t>(d[4] * 256 + d[5]);
  return key;
}

RequestKey KeyOfWire(const std::vector<uint8_t>& wire, bool ascii, int replyLength) {
  const UnframedBytes frame = Unframe(wire, static_cast<int>(wire.size()), ascii);
  // A failed check gives an unknown key that still keeps the reply length.
  if (!frame.CheckPassed) return KeyOfPdu({}, replyLength);
  return KeyOfPdu(frame.Pdu, replyLength);
}
