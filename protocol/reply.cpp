/*
 * Reads a reply PDU without side effects. DecodeReplyPdu turns the bytes into a ReplyResult,
 * chosen by the function byte and the request's start. FitOf checks whether a checked frame
 * answers the request out, and ReplyBytesNeeded says how many bytes a frame's layout needs before
 * it can be read.
 */
#include "protocol/reply.h"

#include <algorithm>

#include "protocol/address_map.h"
#include "protocol/function_codes.h"
#include "protocol/reply_fields.h"

namespace {

// Keeps the Station and Function already filled in, so a short reply still says which station and
// which function it came from.
ReplyResult Short(ReplyResult r) {
  r.Kind = ReplyKind::TooShort;
  return r;
}

ReplyResult DecodeFlags(ReplyResult r, int start, const std::vector<uint8_t>& d, int have) {
  // The start is checked before the length, so flags read at any other bit are NotRead however
  // short the reply is.
  if (start != kTimerFlags && start != kCounterFlags) {
    r.Kind = ReplyKind::NotRead;
    return r;
  }
  if (have < kFlagReplyBytes) return Short(r);
  r.Kind = start == kTimerFlags ? ReplyKind::TimerFlags : ReplyKind::CounterFlags;
  UnpackFlags(d, r.Flags);
  return r;
}

// Values of 16 bits, high byte first. The module has 16 timers and 16 counters, so
// a byte count announcing more fills the 16 and the rest is not read.
ReplyResult DecodeValues(ReplyResult r, ReplyKind kind, const std::vector<uint8_t>& d, int have) {
  // Byte 2 is the count that ValueCount reads; the second bound depends on that count, so two
  // checks are needed.
  if (have < 3) return Short(r);
  const int m = ValueCount(d);
  if (have < 3 + 2 * m) return Short(r);
  r.Kind = kind;
  r.ValueCount = m;
  UnpackValues(d, m, r.Values);
  return r;
}

ReplyResult DecodeRead(ReplyResult r, int start, const std::vector<uint8_t>& d, int have) {
  switch (start) {
    case kTimerValues: return DecodeValues(r, ReplyKind::TimerValues, d, have);
    case kCounterValues: return DecodeValues(r, ReplyKind::CounterValues, d, have);
    case kStateRegister:
      if (have < 3) return Short(r);
      // One start register carries two layouts, told apart by byte 2: the block's byte count, or 1
      // for the run state alone.
      if (d[2] == kSysBlockSize) {
        if (have < kSysReplyBytes) return Short(r);
        r.Kind = ReplyKind::ParamBlock;
        r.RunState = ParseSysBlock(d, kSysBlockStart, r.Params);
      } else if (d[2] == 1) {
        if (have < kRunStateReplyBytes) return Short(r);
        r.Kind = ReplyKind::RunState;
        r.RunState = RunStateOf(d);
      } else {
        r.Kind = ReplyKind::NotRead;
      }
      return r;
    case kImageRegister:
      if (have < kImageReplyBytes) return Short(r);
      r.Kind = ReplyKind::Image;
      UnpackBitImage(d, r.Di, r.Do, r.V);
      return r;
    default: r.Kind = ReplyKind::NoSuchStart; return r;
  }
}

// Two bytes, high byte first: 0x00,0x22 gives 34.
int Word(const std::vector<uint8_t>& d, std::size_t at) { return d[at] * 256 + d[at + 1]; }

}  // namespace

ReplyResult DecodeReplyPdu(int start, const std::vector<uint8_t>& pdu, int have) {
  // A have below zero or beyond the PDU is clamped, so no read goes past pdu.size().
  have = std::clamp(have, 0, static_cast<int>(pdu.size()));
  ReplyResult r;
  if (have >= 1) r.Station = pdu[0];
  if (have < 2) return Short(r);
  r.Function = pdu[1];
  switch (pdu[1]) {
    case kReadBits: return DecodeFlags(r, start, pdu, have);
    case kReadRegisters: return DecodeRead(r, start, pdu, have);
    case kWriteBit: r.Kind = ReplyKind::BitWritten; return r;
    case kWriteRegister:
      switch (start) {
        case kStateRegister: r.Kind = ReplyKind::StateWritten; break;
        case kAddressRegister: r.Kind = ReplyKind::AddressWritten; break;
        case kBaudRegister: r.Kind = ReplyKind::RateWritten; break;
        default: r.Kind = ReplyKind::NotRead; break;
      }
      return r;
    case kWriteRegisters: r.Kind = ReplyKind::ParamsWritten; return r;
    case kReadIdentity:
      if (have < kIdentityReplyBytes) return Short(r);
      r.Kind = ReplyKind::Identity;
      r.Identity = IdentityText(pdu);
      r.Version = VersionText(pdu);
      return r;
    default:
      if ((pdu[1] & kExceptionFlag) != 0) {
        // A refusal without its code names nothing the tool can read.
        r.Kind = have < 3 ? ReplyKind::NoSuchFunction : ReplyKind::Exception;
        if (have < 3) return r;
        r.ExceptionCode = pdu[2];
        return r;
      }
      r.Kind = ReplyKind::NoSuchFunction;
      return r;
  }
}

int ReadByteCount(const RequestKey& request) {
  // One bit per flag, rounded up: 16 flags give 2 bytes, and 12 flags also give 2.
  if (request.Function == kReadBits) return (request.Count + 7) / 8;
  switch (request.Start) {
    case kTimerValues:
    case kCounterValues: return 2 * request.Count;
    // A count of 1 is the run state's single byte; any other count takes two bytes per register,
    // so 7 registers give 14, the block's size.
    case kStateRegister: return request.Count == 1 ? 1 : 2 * request.Count;
    case kImageRegister: return request.Count;
    default: return 2 * request.Count;
  }
}

ReplyFit FitOf(const RequestKey& request, const std::vector<uint8_t>& pdu) {
  if (!request.Known) return ReplyFit::NoRequest;
  if (pdu.size() < 2) return ReplyFit::Short;
  // The station is checked before the function, so a refusal from another station is OtherStation.
  if (pdu[0] != request.Address) return ReplyFit::OtherStation;
  const int function = pdu[1];
  // A refusal needs its code byte; two bytes with the flag set fall through to OtherFunction.
  if (function == (request.Function | kExceptionFlag) && pdu.size() >= 3) return ReplyFit::Refused;
  if (function != request.Function) return ReplyFit::OtherFunction;
  switch (function) {
    case kReadBits:
    case kReadRegisters: {
      const int expected = ReadByteCount(request);
      // A wrong count is reported before missing data, so a truncated frame with a wrong count
      // byte is WrongCount.
      if (pdu.size() < 3 || pdu[2] != expected) return ReplyFit::WrongCount;
      if (static_cast<int>(pdu.size()) < 3 + expected) return ReplyFit::Incomplete;
      return ReplyFit::Answers;
    }
    case kWriteBit:
      // The echo repeats the bit number and the one value byte.
      if (pdu.size() < 5 || Word(pdu, 2) != request.Start || pdu[4] != request.Count) return ReplyFit::NotEcho;
      return ReplyFit::Answers;
    case kWriteRegister:
    case kWriteRegisters:
      // The register (or the block's start register) and the value (or the count).
      if (pdu.size() < 6 || Word(pdu, 2) != request.Start || Word(pdu, 4) != request.Count) return ReplyFit::NotEcho;
      return ReplyFit::Answers;
    case kReadIdentity:
      return static_cast<int>(pdu.size()) < kIdentityReplyBytes ? ReplyFit::Incomplete : ReplyFit::Answers;
    default: return ReplyFit::Answers;
  }
}

int ReplyBytesNeeded(const std::vector<uint8_t>& d, const RequestKey& request) {
  if (d.size() < 2) return 2;
  const int function = d[1];
  // Any function with the top bit set is a refusal, and reading it needs only its code byte.
  if (function & kExceptionFlag) return 3;  // the exception code
  // A function other than the one asked needs only its two bytes to be turned away.
  if (request.Known && function != request.Function) return 2;
  switch (function) {
    case kReadBits:
      return request.Known && (request.Start == kTimerFlags || request.Start == kCounterFlags) ? kFlagReplyBytes : 3;
    case kReadRegisters:
      if (d.size() < 3 || !request.Known) return 3;
      switch (request.Start) {
        case kTimerValues:
        case kCounterValues: return 3 + 2 * ValueCount(d);
        // Byte 2 picks the layout the same way DecodeRead does; an unknown count stops at 3.
        case kStateRegister: return d[2] == kSysBlockSize ? kSysReplyBytes : d[2] == 1 ? kRunStateReplyBytes : 3;
        case kImageRegister: return kImageReplyBytes;
        default: return 3;
      }
    case kReadIdentity: return kIdentityReplyBytes;
    default: return 2;  // the writes' echoes: their function is all that is read
  }
}
