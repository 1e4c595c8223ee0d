/*
 * Splits a stream of received bytes into checked frames and runs of bytes that made no frame. Feed
 * appends the bytes and their arrival times to pending_, and Resolve walks them from head_. At
 * each position TryAt looks for an RTU frame, an ASCII frame or either. A frame found is given
 * out, and its direction comes from its shape and the frame before it. A byte that starts no frame
 * joins run_. A Wait answer stops the walk until more bytes arrive or a final pass (a silence,
 * Idle or Flush) forces a decision.
 */
#include "listen/frame_finder.h"

#include <algorithm>

#include "frame/crc16.h"

namespace {

constexpr uint8_t kColon = ':';
constexpr uint8_t kCr = 13;
constexpr uint8_t kLf = 10;
// Hex digits between ':' and CR LF: the longest PDU and its LRC.
constexpr std::size_t kMostAsciiDigits = 2 * (kLongestPdu + 1);

// -1 for any byte that is not a hex digit, which ends the digit scan in TryAscii.
int HexValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// Tries the candidate PDU lengths shortest first; each needs two more bytes for the CRC. For
// example, a length of 6 needs 8 bytes, so with 5 held it counts as incomplete. The first length
// whose CRC checks and whose PDU has a known shape wins.
FrameFinder::Match FrameFinder::TryRtu(const uint8_t* at, std::size_t have, bool final) const {
  Match m;
  const PduLengths lengths = PduLengthsOf(at, have);
  bool incomplete = lengths.Waiting;
  for (int i = 0; i < lengths.Count; ++i) {
    const std::size_t total = static_cast<std::size_t>(lengths.Lengths[i]) + 2;
    if (total > have) {
      incomplete = true;
      continue;
    }
    // The CRC over a whole frame, its own two bytes included, comes to 0.
    if (Crc16(at, total) != 0) continue;
    std::vector<uint8_t> pdu(at, at + lengths.Lengths[i]);
    if (ShapeOf(pdu) == PduShape::None) continue;
    m.Result = Try::Found;
    m.Length = total;
    m.Framing = FrameFraming::Rtu;
    m.Pdu = std::move(pdu);
    return m;
  }
  // Wait only while some length could not be checked yet. A final pass turns that into None, so
  // the byte goes to the run.
  m.Result = incomplete && !final ? Try::Wait : Try::None;
  return m;
}

FrameFinder::Match FrameFinder::TryAscii(const uint8_t* at, std::size_t have, bool final) const {
  Match m;
  if (have == 0 || at[0] != kColon) return m;
  std::size_t i = 1;
  while (i < have && i <= kMostAsciiDigits + 1 && HexValue(at[i]) >= 0) ++i;
  // More digits than the longest frame holds means this is no ASCII frame. Here i is the index
  // just past the digits.
  if (i > kMostAsciiDigits + 1) return m;
  if (i == have) {
    if (!final) m.Result = Try::Wait;
    return m;
  }
  if (at[i] != kCr) return m;
  if (i + 1 == have) {
    if (!final) m.Result = Try::Wait;
    return m;
  }
  if (at[i + 1] != kLf) return m;
  const std::size_t digits = i - 1;
  // Station, function and the LRC at the least.
  if (digits % 2 != 0 || digits < 6) return m;
  std::vector<uint8_t> bytes(digits / 2);
  // LRC check: all decoded bytes, the LRC included, sum to 0 mod 256. For example, 01 + 03 + FC =
  // 0x100, which is 0.
  uint8_t sum = 0;
  for (std::size_t b = 0; b < bytes.size(); ++b) {
    bytes[b] = static_cast<uint8_t>(HexValue(at[1 + 2 * b]) * 16 + HexValue(at[2 + 2 * b]));
    sum = static_cast<uint8_t>(sum + bytes[b]);
  }
  if (sum != 0) return m;
  bytes.pop_back();  // the LRC
  if (ShapeOf(bytes) == PduShape::None) return m;
  m.Result = Try::Found;
  // The ':' and the digits (that is i) plus CR LF. For example, ":0103FC" followed by CR LF gives
  // i = 7 and a length of 9.
  m.Length = i + 2;
  m.Framing = FrameFraming::Ascii;
  m.Pdu = std::move(bytes);
  return m;
}

FrameFinder::Match FrameFinder::TryAt(std::size_t at, bool final) const {
  const uint8_t* p = pending_.data() + at;
  const std::size_t have = pending_.size() - at;
  switch (framing_) {
    case FindFraming::Rtu: return TryRtu(p, have, final);
    case FindFraming::Ascii: return TryAscii(p, have, final);
    case FindFraming::Auto: break;
  }
  // Both at once: an RTU frame of station 58 begins with ':' too, and its binary
  // bytes end the ASCII reading at once.
  Match ascii = TryAscii(p, have, final);
  if (ascii.Result == Try::Found) return ascii;
  Match rtu = TryRtu(p, have, final);
  if (rtu.Result == Try::Found) return rtu;
  // A found frame wins. Otherwise the answer is Wait when either reading could still complete, and
  // None when neither can.
  if (ascii.Result == Try::Wait || rtu.Result == Try::Wait) rtu.Result = Try::Wait;
  return rtu;
}

FrameDirection FrameFinder::DirectionOf(const std::vector<uint8_t>& pdu, FrameFraming framing, int64_t firstMs) const {
  switch (ShapeOf(pdu)) {
    case PduShape::Reply: return FrameDirection::Reply;
    case PduShape::Either:
      // An Either-shaped PDU reads as a reply only right after a request of the same framing,
      // station and function, and only within replyTimeoutMs_. Later, it is taken as a repeated
      // request.
      if (last_ && last_->Direction == FrameDirection::Request && last_->Framing == framing &&
          last_->Station == pdu[0] && last_->Function == pdu[1] && firstMs - last_->LastMs <= replyTimeoutMs_)
        return FrameDirection::Reply;
      return FrameDirection::Request;
    default: return FrameDirection::Request;
  }
}

void FrameFinder::EndRun(std::vector<HeardPiece>& out) {
  if (run_.Bytes.empty()) return;
  out.push_back(std::move(run_));
  run_ = HeardPiece{};
}

void FrameFinder::EmitFrame(Match& m, std::vector<HeardPiece>& out) {
  EndRun(out);
  HeardPiece f;
  f.IsFrame = true;
  f.Bytes.assign(pending_.begin() + static_cast<std::ptrdiff_t>(head_),
                 pending_.begin() + static_cast<std::ptrdiff_t>(head_ + m.Length));
  f.Framing = m.Framing;
  f.FirstMs = times_[head_];
  f.LastMs = times_[head_ + m.Length - 1];
  f.Direction = DirectionOf(m.Pdu, m.Framing, f.FirstMs);
  f.Pdu = std::move(m.Pdu);
  // Every frame given out becomes last_. An echo already read as a reply therefore cannot be
  // paired with a further identical frame.
  last_ = LastFrame{f.Direction, f.Framing, f.Pdu[0], f.Pdu[1], f.LastMs};
  head_ += m.Length;
  out.push_back(std::move(f));
}

void FrameFinder::Resolve(bool final, std::vector<HeardPiece>& out) {
  while (head_ < pending_.size()) {
    Match m = TryAt(head_, final);
    if (m.Result == Try::Wait) break;
    if (m.Result == Try::Found) {
      EmitFrame(m, out);
      continue;
    }
    // No frame starts here: the byte joins the run, and the next one is tried.
    if (run_.Bytes.empty()) run_.FirstMs = times_[head_];
    run_.LastMs = times_[head_];
    run_.Bytes.push_back(pending_[head_]);
    ++head_;
  }
  if (final) EndRun(out);
  // pending_ and times_ are trimmed only when everything is consumed or head_ reaches half of
  // kMostHeld. This keeps an erase from running after every byte.
  if (head_ == pending_.size() || head_ >= kMostHeld / 2) {
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(head_));
    times_.erase(times_.begin(), times_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
  }
}

std::vector<HeardPiece> FrameFinder::Feed(const uint8_t* bytes, std::size_t count, int64_t ms, bool silenceBefore) {
  std::vector<HeardPiece> out;
  if (count == 0) return out;
  // A gap since the last byte of silenceMs_ or more acts as silenceBefore. The held bytes are then
  // resolved finally, before the new bytes are appended.
  if (silenceMs_ > 0 && lastByteMs_ && ms - *lastByteMs_ >= silenceMs_) silenceBefore = true;
  lastByteMs_ = ms;
  if (silenceBefore) Resolve(true, out);
  std::size_t taken = 0;
  while (taken < count) {
    // When full, the run is given out, or else the oldest pending byte alone. Each such pass
    // lowers Held, so the loop always ends.
    if (Held() >= kMostHeld) {
      // Full: the oldest bytes held come out as bytes that made no frame. A frame
      // is never longer than half of what is held, so this gives up only on noise.
      if (run_.Bytes.empty() && head_ < pending_.size()) {
        run_.FirstMs = run_.LastMs = times_[head_];
        run_.Bytes.push_back(pending_[head_]);
        ++head_;
      }
      EndRun(out);
      continue;
    }
    // The piece is capped so that Held never exceeds kMostHeld.
    const std::size_t piece = std::min(count - taken, kMostHeld - Held());
    pending_.insert(pending_.end(), bytes + taken, bytes + taken + piece);
    times_.insert(times_.end(), piece, ms);
    taken += piece;
    Resolve(false, out);
  }
  return out;
}

std::vector<HeardPiece> FrameFinder::Idle(int64_t nowMs) {
  // Does nothing unless silence detection is set, some byte has been heard, the gap has been
  // reached and something is held.
  if (silenceMs_ <= 0 || !lastByteMs_ || nowMs - *lastByteMs_ < silenceMs_ || Held() == 0) return {};
  return Flush();
}

std::vector<HeardPiece> FrameFinder::Flush() {
  std::vector<HeardPiece> out;
  Resolve(true, out);
  return out;
}
