#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "protocol/param_block.h"
#include "protocol/request_key.h"

// The module's requests: one table (function, start, count, the reply's data bytes and
// length) that the builders, the link's receive threshold, the traffic meanings, the
// command line's verdicts and the readers of a reply all ask.

enum class RequestKind : uint8_t {
  Identity,       // function 17: the identity a scan asks for
  TimerValues,    // function 3, registers 0..15
  CounterValues,  // function 3, registers 16..31
  TimerFlags,     // function 1, bits 36..51
  CounterFlags,   // function 1, bits 52..67
  Image,          // function 3, register 48: the 7-byte DI/DO/V image
  RunState,       // function 3, register 32, one register: one state byte
  ParamBlock,     // function 3, register 32, seven registers: the 14-byte block
  WriteDo,        // function 5, bits 24..35
  WriteV,         // function 5, bits 68..83
  WriteState,     // function 6, register 32
  WriteParams,    // function 16, register 496: the block and its own CRC
};

struct RequestEntry {
  RequestKind Kind;
  uint8_t Function;
  uint16_t Start;      // start register or first bit
  uint16_t Count;      // registers or bits asked for (reads); 0 for the writes
  int16_t DataBytes;   // a read reply's byte count, by the module's sizes; -1 for the rest
  int16_t ReplyLen;    // the reply in RTU bytes, CRC included
};

const RequestEntry& EntryOf(RequestKind kind);

// The request a key names, if it is one of the module's.
std::optional<RequestKind> KindOf(const RequestKey& request);

// A request ready for the send step: its PDU (station first; the check not yet
// appended), its length on the wire and its reply's in RTU bytes (CRC included), and
// the start register or bit a reply to it is routed by (none for the identity).
struct Request {
  RequestKind Kind = RequestKind::Identity;
  std::vector<uint8_t> Pdu;
  int16_t SendLen = 0;
  int16_t ReplyLen = 0;
  std::optional<int16_t> Start;
};

// The reads and the identity.
Request ReadRequest(RequestKind kind, uint8_t station);
// One output (WriteDo, index 0..11) or V bit (WriteV, index 0..15) on or off: the
// module takes a single value byte, 255 or 0.
Request WriteBitRequest(RequestKind kind, uint8_t station, int index, bool on);
// The run/debug state: 1 debug, 0 run.
Request WriteStateRequest(uint8_t station, bool debug);
// The parameter block, followed by the block's own CRC that the module checks before
// it stores it.
Request WriteParamsRequest(uint8_t station, const ParamBlock& block);

// The key of a request's PDU (station first, no check), as a reply is read against it.
RequestKey KeyOfPdu(const std::vector<uint8_t>& pdu, int replyLength);
// The key of a request as it went on the wire (framed); unknown when its check fails.
RequestKey KeyOfWire(const std::vector<uint8_t>& wire, bool ascii, int replyLength);
