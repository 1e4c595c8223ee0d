#include "listen/frame_shapes.h"

#include <algorithm>
#include <array>

#include "protocol/function_codes.h"
#include "protocol/param_block.h"
#include "protocol/requests.h"

namespace {

// The standard functions a foreign master may use beside the module's own: the
// input reads and the many-coil write. The module refuses them, and the refusal is
// heard as well as the request.
constexpr uint8_t kReadInputBits = 2;
constexpr uint8_t kReadInputRegisters = 4;
constexpr uint8_t kWriteBits = 15;

// Where a length is told by a byte of the frame: a read's reply (and the identity's)
// carries its data count at index 2 after station and function; a many-register or
// many-bit write carries it at index 6 after its 7-byte header.
constexpr int kReplyCountAt = 2;
constexpr int kRequestCountAt = 6;

struct FunctionShapes {
  bool Known = false;
  std::vector<int> Requests;  // fixed PDU lengths
  std::vector<int> Replies;
  bool RequestCounted = false;  // 7 + the byte at index 6
  bool ReplyCounted = false;    // 3 + the byte at index 2
};

void AddOnce(std::vector<int>& lengths, int n) {
  if (std::find(lengths.begin(), lengths.end(), n) == lengths.end()) lengths.push_back(n);
}

Request RequestOf(RequestKind kind) {
  switch (kind) {
    case RequestKind::WriteDo:
    case RequestKind::WriteV: return WriteBitRequest(kind, 1, 0, true);
    case RequestKind::WriteState: return WriteStateRequest(1, false);
    case RequestKind::WriteParams: return WriteParamsRequest(1, ParamBlock{});
    default: return ReadRequest(kind, 1);
  }
}

// The shapes by function, from the module's table of requests (each request as its
// builder makes it, each reply by its length there) and the standard forms above.
std::array<FunctionShapes, 128> BuildShapes() {
  std::array<FunctionShapes, 128> shapes{};
  for (int k = 0; k <= static_cast<int>(RequestKind::WriteParams); ++k) {
    const Request r = RequestOf(static_cast<RequestKind>(k));
    FunctionShapes& s = shapes[r.Pdu[1] & 0x7F];
    s.Known = true;
    AddOnce(s.Requests, static_cast<int>(r.Pdu.size()));
    AddOnce(s.Replies, r.ReplyLen - 2);
  }
  for (uint8_t f : std::array<uint8_t, 2>{kReadInputBits, kReadInputRegisters}) {
    shapes[f].Known = true;
    AddOnce(shapes[f].Requests, 6);
  }
  AddOnce(shapes[kWriteBit].Requests, 6);  // the standard coil write: value FF 00
  shapes[kWriteBits].Known = true;
  AddOnce(shapes[kWriteBits].Replies, 6);
  // A read's reply is as long as its count says: the module's own sizes (7 bytes for
  // the image's 7 registers, one for the run state) and a foreign master's counts.
  for (uint8_t f : std::array<uint8_t, 5>{kReadBits, kReadInputBits, kReadRegisters, kReadInputRegisters, kReadIdentity}) {
    shapes[f].ReplyCounted = true;
    shapes[f].Replies.clear();
  }
  for (uint8_t f : std::array<uint8_t, 2>{kWriteBits, kWriteRegisters}) {
    shapes[f].RequestCounted = true;
    shapes[f].Requests.clear();
  }
  return shapes;
}

const FunctionShapes* ShapesOf(uint8_t function) {
  static const std::array<FunctionShapes, 128> shapes = BuildShapes();
  const FunctionShapes& s = shapes[function & 0x7F];
  return s.Known ? &s : nullptr;
}

}  // namespace

PduLengths PduLengthsOf(const uint8_t* frame, std::size_t have) {
  PduLengths out;
  if (have < 2) {
    out.Waiting = true;
    return out;
  }
  const FunctionShapes* s = ShapesOf(frame[1]);
  if (!s) return out;
  // Kept shortest first, each length once.
  auto add = [&out](int n) {
    if (out.Count == kMostShapes) return;
    int i = out.Count;
    for (int j = 0; j < out.Count; ++j)
      if (out.Lengths[j] == n) return;
    while (i > 0 && out.Lengths[i - 1] > n) {
      out.Lengths[i] = out.Lengths[i - 1];
      --i;
    }
    out.Lengths[i] = n;
    ++out.Count;
  };
  if (frame[1] & kExceptionFlag) {
    add(3);  // station, function | 0x80, the exception code
    return out;
  }
  for (int n : s->Requests) add(n);
  for (int n : s->Replies) add(n);
  if (s->RequestCounted) {
    if (have > kRequestCountAt)
      add(kRequestCountAt + 1 + frame[kRequestCountAt]);
    else
      out.Waiting = true;
  }
  if (s->ReplyCounted) {
    if (have > kReplyCountAt)
      add(kReplyCountAt + 1 + frame[kReplyCountAt]);
    else
      out.Waiting = true;
  }
  return out;
}

PduShape ShapeOf(const std::vector<uint8_t>& pdu) {
  if (pdu.size() < 2) return PduShape::None;
  const FunctionShapes* s = ShapesOf(pdu[1]);
  if (!s) return PduShape::None;
  const int n = static_cast<int>(pdu.size());
  if (pdu[1] & kExceptionFlag) return n == 3 ? PduShape::Reply : PduShape::None;
  const bool request = std::find(s->Requests.begin(), s->Requests.end(), n) != s->Requests.end() ||
                       (s->RequestCounted && n > kRequestCountAt && n == kRequestCountAt + 1 + pdu[kRequestCountAt]);
  const bool reply = std::find(s->Replies.begin(), s->Replies.end(), n) != s->Replies.end() ||
                     (s->ReplyCounted && n > kReplyCountAt && n == kReplyCountAt + 1 + pdu[kReplyCountAt]);
  if (request && reply) return PduShape::Either;
  if (request) return PduShape::Request;
  return reply ? PduShape::Reply : PduShape::None;
}
