#include "sim/line.h"

#include <algorithm>

#include "frame/crc16.h"
#include "sim/module_answers.h"
#include "sim/wire.h"

namespace sim {

namespace {

// Length of the RTU frame at the front of bytes: 0 while more bytes are needed
// to tell, -1 when the function code is none the module knows.
int RtuFrameLength(const Bytes& bytes) {
  if (bytes.size() < 2) return 0;
  if (bytes[1] == kWriteRegisters) return bytes.size() < 7 ? 0 : 9 + bytes[6];
  const int pdu = RequestPduLength(bytes[1]);
  return pdu == 0 ? -1 : pdu + 2;
}

bool GoodRtuAtFront(const Bytes& bytes, int length) {
  return length >= 4 && bytes.size() >= static_cast<std::size_t>(length) &&
         Crc16(bytes.data(), static_cast<std::size_t>(length)) == 0;
}

}  // namespace

Line::Line(std::vector<Module> modules, FaultPlan faults, uint32_t seed)
    : modules_(std::move(modules)), injector_(faults, seed) {}

Module* Line::find(uint8_t station) {
  for (auto& m : modules_)
    if (m.address == station) return &m;
  return nullptr;
}

std::vector<Exchange> Line::receive(const Bytes& bytes) {
  std::vector<Exchange> out;
  if (!pending_.empty() && now_ - lastByteAt_ >= gapMs_) parse(true, out);
  pending_.insert(pending_.end(), bytes.begin(), bytes.end());
  lastByteAt_ = now_;
  parse(false, out);
  return out;
}

std::vector<Exchange> Line::advance(int64_t ms) {
  std::vector<Exchange> out;
  if (ms <= 0) return out;
  now_ += ms;
  if (living_)
    for (auto& m : modules_) m.advance(ms);
  if (!pending_.empty() && now_ - lastByteAt_ >= gapMs_) parse(true, out);
  return out;
}

Bytes Line::respond(const Bytes& frame) {
  Bytes reply;
  auto take = [&reply](const std::vector<Exchange>& exchanges) {
    for (const auto& e : exchanges) reply.insert(reply.end(), e.reply.begin(), e.reply.end());
  };
  take(receive(frame));
  const bool wasLiving = living_;
  living_ = false;  // the gap that ends the frame is no time for the modules
  take(advance(std::max<int64_t>(gapMs_, 1)));
  living_ = wasLiving;
  return reply;
}

void Line::discard(std::size_t count) {
  count = std::min(count, pending_.size());
  counts_.bytesDiscarded += count;
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(count));
}

// Cuts whole frames off the front of the pending bytes. gapSeen: the line has
// been quiet, so whatever is still pending is all the frame will ever be.
void Line::parse(bool gapSeen, std::vector<Exchange>& out) {
  while (!pending_.empty()) {
    const int rtuLength = RtuFrameLength(pending_);
    if (pending_[0] == ':') {
      // Station 58 in RTU also begins with ':'; its CRC tells it apart.
      if (GoodRtuAtFront(pending_, rtuLength)) {
        handle(Wire::Rtu, Bytes(pending_.begin(), pending_.begin() + rtuLength), out);
        pending_.erase(pending_.begin(), pending_.begin() + rtuLength);
        continue;
      }
      const auto lf = std::find(pending_.begin(), pending_.end(), '\n');
      const auto colon = std::find(pending_.begin() + 1, lf, ':');
      if (colon != lf) {  // a new ':' starts the frame afresh
        discard(static_cast<std::size_t>(colon - pending_.begin()));
        continue;
      }
      if (lf != pending_.end()) {
        const auto length = lf - pending_.begin() + 1;
        Bytes frame(pending_.begin(), pending_.begin() + length);
        pending_.erase(pending_.begin(), pending_.begin() + length);
        if (UnframeAscii(frame))
          handle(Wire::Ascii, frame, out);
        else
          counts_.bytesDiscarded += frame.size();
        continue;
      }
      if (gapSeen) discard(pending_.size());
      return;
    }
    if (rtuLength < 0) {
      // No function of the module: if an ASCII frame follows, the junk before it goes.
      const auto colon = std::find(pending_.begin() + 1, pending_.end(), ':');
      if (colon != pending_.end()) {
        discard(static_cast<std::size_t>(colon - pending_.begin()));
        continue;
      }
    }
    if (rtuLength <= 0 || pending_.size() < static_cast<std::size_t>(rtuLength)) {
      // A frame short of its length, or a function the module does not know (it
      // has no length of its own), waits for the gap that ends it. At the gap an
      // unknown function is answered if its CRC checks; anything else means the
      // first byte was noise: look a byte further on.
      if (!gapSeen) return;
      if (rtuLength < 0 && UnframeRtu(pending_)) {
        handle(Wire::Rtu, pending_, out);
        pending_.clear();
        return;
      }
      discard(1);
      continue;
    }
    if (GoodRtuAtFront(pending_, rtuLength)) {
      handle(Wire::Rtu, Bytes(pending_.begin(), pending_.begin() + rtuLength), out);
      pending_.erase(pending_.begin(), pending_.begin() + rtuLength);
    } else {
      discard(1);  // not a frame here: look for one a byte further on
    }
  }
}

void Line::handle(Wire wire, const Bytes& frame, std::vector<Exchange>& out) {
  const auto pdu = wire == Wire::Rtu ? UnframeRtu(frame) : UnframeAscii(frame);
  if (!pdu) {
    counts_.bytesDiscarded += frame.size();
    return;
  }
  ++counts_.requestsSeen;
  Exchange e;
  e.wire = wire;
  e.request = frame;
  e.station = (*pdu)[0];
  // A rate change written by the request holds from the next request on: the
  // reply still goes out at the rate the request came at.
  for (auto& m : modules_) {
    if (m.silenced || m.address != e.station || !m.answersIn(wire) || !m.runsAt(lineRate_)) continue;
    if (const auto answer = AnswerRequest(m, *pdu)) {
      auto outcome = injector_.apply(wire, *answer);
      e.reply = std::move(outcome.bytes);
      e.fault = outcome.fault;
      if (e.fault) {
        ++counts_.faultsInjected;
        ++counts_.faults[static_cast<int>(*e.fault)];
      }
      if (!e.reply.empty()) ++counts_.repliesSent;
    }
    break;
  }
  out.push_back(std::move(e));
}

}  // namespace sim
